// One-line text boxes whose text goes into one line of a file (the shortcut words of the settings
// file, the name in the report log).
#pragma once

#include "common/one_line.h"

#include <QValidator>

class QLineEdit;

namespace quillon {

// Applies OneLineText to whatever reaches the box, typed, pasted, dropped or set.
class OneLineValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Gives the box a OneLineValidator that it owns.
void KeepOnOneLine(QLineEdit* edit);

} // namespace quillon
