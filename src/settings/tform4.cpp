/*
 * Gives the Colour Changer dialog its object name and translated title.
 */
#include "settings/tform4.h"

namespace quillon {

TForm4::TForm4(SharedValues&, UserPrompts&, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(tr("Colour Changer"));
}

} // namespace quillon
