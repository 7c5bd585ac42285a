/*
 * A plain dialog that sets only its object name and title.
 */
#include "info/aboutbox.h"

namespace quillon {

TAboutbox::TAboutbox(UserPrompts&, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Aboutbox"));
    setWindowTitle(tr("About this Program"));
}

} // namespace quillon
