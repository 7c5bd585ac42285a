// Edits of the window's text boxes that keep their undo history.
#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

namespace quillon {

// Characters a text box takes as a paragraph, line or frame break. In a bank or a report only
// CR and LF end a line, so where a box shows such text they stand as the character returned by
// ShownInPlaceOf.
inline bool IsTextBoxBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

inline QChar ShownInPlaceOf(QChar c) {
    return c.unicode() >= 0xFDD0 ? QChar(QChar::ReplacementCharacter) : QChar(u' ');
}

inline QString WithoutTextBoxBreaks(QString text) {
    for (QChar& c : text)
        if (IsTextBoxBreak(c))
            c = ShownInPlaceOf(c);
    return text;
}

// Empties the box as one edit of its own, so Ctrl+Z there brings the text back; clear() would
// forget the history too.
inline void ClearUndoably(QPlainTextEdit* box) {
    QTextCursor cursor(box->document());
    cursor.select(QTextCursor::Document);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

// Puts text in place of the box's whole text as one edit that Ctrl+Z takes back, and leaves
// the caret at its end.
inline void ReplaceUndoably(QPlainTextEdit* box, const QString& text) {
    QTextCursor cursor(box->document());
    cursor.select(QTextCursor::Document);
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    box->setTextCursor(cursor);
}

} // namespace quillon
