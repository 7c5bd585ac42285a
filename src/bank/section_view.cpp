#include "bank/section_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>

namespace quillon {

SectionView::SectionView(bool withKeys, QWidget* parent)
    : QPlainTextEdit(parent), withKeys_(withKeys) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setAcceptDrops(false);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter, QFont::NoAntialias);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    setFont(font);
    viewport()->setCursor(withKeys ? Qt::IBeamCursor : Qt::BusyCursor);
}

void SectionView::SetText(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    SetLines(lines);
}

void SectionView::SetLines(const QStringList& lines) {
    lines_ = lines;
    setPlainText(lines_.join(QLatin1Char('\n')));
    moveCursor(QTextCursor::Start);
}

QString SectionView::Text() const {
    QString out;
    for (const QString& line : lines_) {
        out += line;
        out += QLatin1String("\r\n");
    }
    return out;
}

int SectionView::CaretLine() const { return textCursor().blockNumber(); }

QString SectionView::CaretLineText() const {
    const int line = CaretLine();
    if (line < 0 || line >= lines_.size())
        return {};
    return lines_.at(line);
}

void SectionView::SetColours(const QColor& background, const QColor& text) {
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, text);
    setPalette(p);
}

void SectionView::keyPressEvent(QKeyEvent* event) {
    if (withKeys_)
        QPlainTextEdit::keyPressEvent(event);
    else
        event->ignore();
}

void SectionView::SelectLineAt(const QPoint& viewportPos) {
    // A point below the last line lands on the last line.
    QTextCursor cursor = cursorForPosition(viewportPos);
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void SectionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    SelectLineAt(event->position().toPoint());
    pressed_ = true;
    event->accept();
}

void SectionView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void SectionView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->accept();
        return;
    }
    pressed_ = false;
    event->accept();
    emit Clicked();
}

void SectionView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click selects the line again but chooses nothing more, so
    // a double click adds a comment once.
    if (event->button() == Qt::LeftButton)
        SelectLineAt(event->position().toPoint());
    event->accept();
}

void SectionView::contextMenuEvent(QContextMenuEvent* event) {
    if (withKeys_)
        QPlainTextEdit::contextMenuEvent(event);
}

} // namespace quillon
