// Keeps laying out the report box in time proportional to its text, whatever it holds.
#pragma once

class QPlainTextEdit;

namespace quillon {

// Text with no break opportunity longer than this switches the box to wrapping anywhere.
inline constexpr int kLongestWrappedWord = 1000;

// A paragraph longer than this keeps its layout from one use to the next.
inline constexpr int kLongestUncachedParagraph = 10000;

// Qt's word wrapping searches for the end of a word from every line it breaks, so a comment of
// a megabyte with no spaces takes minutes to lay out. While the box holds such a word it wraps
// anywhere instead, which lays out in one pass; ordinary reports wrap at words as before.
// Qt also works a paragraph's layout out afresh (its characters' properties, its shaping) for
// each use after laying it out: a keystroke in a paragraph of a megabyte lays it out a handful
// of times (the edit, the cursor's place, the repaint). Long paragraphs keep their layout
// instead, at the cost of its memory, so a keystroke lays the paragraph out once.
void KeepWrappingLinear(QPlainTextEdit* box);

} // namespace quillon
