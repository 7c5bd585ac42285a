/*
 * Sets the object name and title of the upgrade information dialog.
 */
#include "info/upgrade.h"

namespace quillon {

Tupdate1::Tupdate1(UserPrompts&, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("update1"));
    setWindowTitle(tr("Upgrade Information"));
}

} // namespace quillon
