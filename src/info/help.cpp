/*
 * Sets the object name and title of the help dialog.
 */
#include "info/help.h"

namespace quillon {

Thelp::Thelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("help"));
    setWindowTitle(tr("Help"));
}

} // namespace quillon
