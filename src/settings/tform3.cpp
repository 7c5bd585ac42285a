/*
 * Gives the Options dialog its object name and its translated title.
 */
#include "settings/tform3.h"

namespace quillon {

TForm3::TForm3(SharedValues&, UserPrompts&, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("Options"));
}

} // namespace quillon
