/*
 * Gives the Change Shortcuts dialog its object name and translated title.
 */
#include "settings/tform2.h"

namespace quillon {

TForm2::TForm2(SharedValues&, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("Change Shortcuts"));
}

} // namespace quillon
