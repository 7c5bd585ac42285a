// Edits of the window's text boxes that keep their undo history.
#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

namespace quillon {

// Empties the box as one edit of its own, so Ctrl+Z there brings the text back; clear() would
// forget the history too.
inline void ClearUndoably(QPlainTextEdit* box) {
    QTextCursor cursor(box->document());
    cursor.select(QTextCursor::Document);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

} // namespace quillon
