// One-line text boxes whose text goes into one line of a file (the shortcut words of the settings
// file, the name in the report log).
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace quillon {

// The text as one line: CR LF, CR, LF and the Unicode line and paragraph separators become a
// space, every other control character is dropped. *pos, a place in the text, follows along.
QString OneLineText(const QString& text, int* pos = nullptr);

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
