// Keeps laying out the report box in time proportional to its text, whatever it holds.
#pragma once

class QPlainTextEdit;

namespace quillon {

// Text with no break opportunity longer than this switches the box to wrapping anywhere.
inline constexpr int kLongestWrappedWord = 1000;

// Qt's word wrapping searches for the end of a word from every line it breaks, so a comment of
// a megabyte with no spaces takes minutes to lay out. While the box holds such a word it wraps
// anywhere instead, which lays out in one pass; ordinary reports wrap at words as before.
void KeepWrappingLinear(QPlainTextEdit* box);

} // namespace quillon
