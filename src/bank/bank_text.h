// Turning bytes of a comment bank into text for the window.
#pragma once

#include <QString>

#include <string_view>

namespace quillon {

// Valid UTF-8 is shown as UTF-8; anything else as Windows-1252, so banks saved by older
// editors still show their accents.
QString DecodeBankText(std::string_view bytes);

// Texts from a bank shown on one line (tab captions, the bank information) are cut to this
// many characters, with an ellipsis after; laying out megabytes on every repaint would freeze
// the window. The whole text is kept where it is read back.
inline constexpr qsizetype kLongestShownText = 1000;
QString CutShort(const QString& text);

} // namespace quillon
