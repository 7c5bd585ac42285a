// one_line: text made to fit one line of a file (the shortcut words of the settings file, a
// quillon.ini value, the name in the report log).
#pragma once

#include <QString>

namespace quillon {

// The text as one line: CR LF, CR, LF and the Unicode line and paragraph separators become a
// space, every other control character is dropped. *pos, a place in the text, follows along.
QString OneLineText(const QString& text, int* pos = nullptr);

} // namespace quillon
