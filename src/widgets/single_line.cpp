/*
 * Rewrites a box's text in place during validation and then accepts it, so nothing is refused.
 */
#include "widgets/single_line.h"

#include <QLineEdit>

namespace quillon {

QValidator::State OneLineValidator::validate(QString& input, int& pos) const {
    input = OneLineText(input, &pos);
    return Acceptable;
}

void KeepOnOneLine(QLineEdit* edit) {
    edit->setValidator(new OneLineValidator(edit));
}

} // namespace quillon
