#include "bank/section_view.h"

#include "widgets/text_box.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <memory>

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
    const auto [joined, count] = JoinLines(text);
    SetJoinedLines(joined, count);
}

std::pair<QString, int> SectionView::JoinLines(const QString& text) {
    // The document keeps lines apart with LF only; one break at the very end adds no line.
    QString plain;
    plain.reserve(text.size());
    int lines = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++lines;
            if (i + 1 < n)
                plain += QLatin1Char('\n');
        } else {
            plain += c;
        }
    }
    if (n > 0 && text.at(n - 1) != QLatin1Char('\r') && text.at(n - 1) != QLatin1Char('\n'))
        ++lines;
    return {plain, lines};
}

void SectionView::SetLines(const QStringList& lines) {
    SetJoinedLines(lines.join(QLatin1Char('\n')), static_cast<int>(lines.size()));
}

void SectionView::SetJoinedLines(const QString& joined, int count) {
    lineCount_ = count;
    fullLines_.clear();
    // Marks belong to the lines they were made for.
    marks_.clear();
    // Most banks hold no line that must be shown otherwise; one scan tells.
    bool anyOdd = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= joined.size() && !anyOdd; ++i) {
        if (i == joined.size() || joined.at(i) == QLatin1Char('\n')) {
            anyOdd = i - start > kLongestShownLine;
            start = i + 1;
        } else {
            anyOdd = IsTextBoxBreak(joined.at(i));
        }
    }
    if (!anyOdd) {
        SetShownText(joined);
        return;
    }
    QString shown;
    shown.reserve(joined.size());
    start = 0;
    int line = 0;
    for (qsizetype i = 0; i <= joined.size(); ++i) {
        if (i < joined.size() && joined.at(i) != QLatin1Char('\n'))
            continue;
        const QStringView whole = QStringView(joined).mid(start, i - start);
        const bool tooLong = whole.size() > kLongestShownLine;
        const QStringView kept = tooLong ? whole.left(kLongestShownLine) : whole;
        bool hasBreak = false;
        for (const QChar c : kept) {
            hasBreak = hasBreak || IsTextBoxBreak(c);
            shown += IsTextBoxBreak(c) ? ShownInPlaceOf(c) : c;
        }
        if (tooLong)
            shown += QChar(0x2026);
        if (tooLong || hasBreak)
            fullLines_.insert(line, whole.toString());
        if (i < joined.size())
            shown += QLatin1Char('\n');
        start = i + 1;
        ++line;
    }
    SetShownText(shown);
}

void SectionView::SetShownText(const QString& shown) {
    // A bank fills fifteen views but only one is seen at a time, and putting lines into a text
    // box is the dearest part of a load (at start-up and on every Clear): a hidden view's box
    // takes its lines when the view is shown. Until then the box is empty, its caret at the
    // start as after filling.
    if (isVisible()) {
        pending_.reset();
        Fill(shown);
    } else {
        pending_ = shown;
        highlightShown_ = false;
        if (!document()->isEmpty())
            clear();
        DrawHighlight();
    }
}

void SectionView::Fill(const QString& shown) {
    setPlainText(shown);
    moveCursor(QTextCursor::Start);
    // New lines start with no highlight, or on their first line when the keys are here.
    highlightShown_ = false;
    DrawHighlight();
    ShowHighlight();
}

void SectionView::showEvent(QShowEvent* event) {
    if (pending_) {
        const QString shown = std::move(*pending_);
        pending_.reset();
        Fill(shown);
    }
    QPlainTextEdit::showEvent(event);
}

QString SectionView::FullLine(const QTextBlock& block) const {
    const auto it = fullLines_.constFind(block.blockNumber());
    return it != fullLines_.constEnd() ? *it : block.text();
}

QStringList SectionView::Lines() const {
    QStringList out;
    if (pending_) {
        const QStringList shown = pending_->split(QLatin1Char('\n'));
        for (int i = 0; i < lineCount_ && i < shown.size(); ++i)
            out << fullLines_.value(i, shown.at(i));
        return out;
    }
    QTextBlock block = document()->firstBlock();
    for (int i = 0; i < lineCount_ && block.isValid(); ++i, block = block.next())
        out << FullLine(block);
    return out;
}

QString SectionView::Text() const {
    QString out;
    if (pending_) {
        for (const QString& line : Lines()) {
            out += line;
            out += QLatin1String("\r\n");
        }
        return out;
    }
    QTextBlock block = document()->firstBlock();
    for (int i = 0; i < lineCount_ && block.isValid(); ++i, block = block.next()) {
        out += FullLine(block);
        out += QLatin1String("\r\n");
    }
    return out;
}

int SectionView::CaretLine() const {
    return textCursor().blockNumber();
}

QString SectionView::CaretLineText() const {
    if (lineCount_ == 0)
        return {};
    if (pending_) // the caret is on the first line
        return fullLines_.value(0, pending_->left(pending_->indexOf(QLatin1Char('\n'))));
    return FullLine(textCursor().block());
}

QString SectionView::LineText(int line) const {
    if (line < 0 || line >= lineCount_)
        return {};
    const auto full = fullLines_.constFind(line);
    if (full != fullLines_.constEnd())
        return *full;
    if (pending_)
        return pending_->section(QLatin1Char('\n'), line, line);
    return document()->findBlockByNumber(line).text();
}

int SectionView::LineAt(const QPoint& viewportPos) const {
    if (lineCount_ == 0 || pending_)
        return -1;
    const QTextBlock block = cursorForPosition(viewportPos).block();
    if (!block.isValid() || block.blockNumber() >= lineCount_)
        return -1;
    const QRectF rect = blockBoundingGeometry(block).translated(contentOffset());
    if (viewportPos.y() < rect.top() || viewportPos.y() >= rect.bottom())
        return -1;
    return block.blockNumber();
}

void SectionView::SetColours(const QColor& background, const QColor& text) {
    QPalette p = palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, text);
    // The text control draws a selection in the inactive colours while the view is without
    // the focus: there the line is only framed (see paintEvent).
    p.setColor(QPalette::Active, QPalette::Highlight, text);
    p.setColor(QPalette::Active, QPalette::HighlightedText, background);
    p.setColor(QPalette::Inactive, QPalette::Highlight, background);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    setPalette(p);
    DrawHighlight();
}

bool SectionView::TakesKeys() const {
    return withKeys_ || (keysWhen_ && keysWhen_());
}

int SectionView::HighlightedLine() const {
    return highlightShown_ && lineCount_ > 0 ? CaretLine() : -1;
}

void SectionView::ShowHighlight() {
    if (highlightShown_ || lineCount_ == 0 || pending_ || !hasFocus() || !TakesKeys())
        return;
    SelectLine(CaretLine());
    emit highlightMoved(CaretLine());
}

void SectionView::SelectLine(int line) {
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    highlightShown_ = true;
    DrawHighlight();
    UpdateDescription();
}

void SectionView::DrawHighlight() {
    QList<QTextEdit::ExtraSelection> extras;
    if (highlightShown_ && lineCount_ > 0 && hasFocus()) {
        // A cursor with no selection marks its whole line, its end and beyond included.
        QTextEdit::ExtraSelection line;
        line.cursor = QTextCursor(textCursor().block());
        line.format.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
        line.format.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        extras << line;
    }
    setExtraSelections(extras);
    viewport()->update();
}

void SectionView::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    DrawMarks(painter);
    if (!highlightShown_ || lineCount_ == 0 || hasFocus())
        return;
    // Without the focus the highlighted line keeps a frame in the text colour, so the line
    // chosen last stays in sight and the filled bar shows where the keys are.
    QRectF line = blockBoundingGeometry(textCursor().block()).translated(contentOffset());
    line.setLeft(0);
    line.setRight(viewport()->width() - 1);
    painter.setPen(QPen(palette().color(QPalette::Text), 1));
    painter.drawRect(line.adjusted(0.5, 0.5, -0.5, -0.5));
}

void SectionView::SetMarks(std::vector<bool> marks) {
    if (static_cast<int>(marks.size()) > lineCount_)
        marks.resize(static_cast<std::size_t>(lineCount_));
    while (!marks.empty() && !marks.back())
        marks.pop_back();
    if (marks == marks_)
        return;
    marks_ = std::move(marks);
    viewport()->update();
    UpdateDescription();
}

void SectionView::ClearMarks() {
    SetMarks({});
}

bool SectionView::Marked(int line) const {
    return line >= 0 && static_cast<std::size_t>(line) < marks_.size() &&
           marks_[static_cast<std::size_t>(line)];
}

void SectionView::SetDescription(const QString& description) {
    description_ = description;
    UpdateDescription();
}

void SectionView::UpdateDescription() {
    QString text = description_;
    if (Marked(HighlightedLine()))
        text += QLatin1Char(' ') + tr("The highlighted comment is in the report.");
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

QRect SectionView::MarkRect(int line) const {
    if (!Marked(line) || pending_)
        return {};
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return {};
    const QRect rect = blockBoundingGeometry(block).translated(contentOffset()).toAlignedRect();
    if (rect.bottom() < 0 || rect.top() > viewport()->height())
        return {};
    const int side = rect.height();
    return QRect(viewport()->width() - side - 2, rect.top(), side, side);
}

void SectionView::DrawMarks(QPainter& painter) {
    if (marks_.empty() || pending_)
        return;
    // Only the lines in sight are looked at, however long the section.
    QTextBlock block = firstVisibleBlock();
    const int height = viewport()->height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (; block.isValid(); block = block.next()) {
        const int line = block.blockNumber();
        const QRect rect = MarkRect(line);
        if (blockBoundingGeometry(block).translated(contentOffset()).top() > height)
            break;
        if (rect.isEmpty())
            continue;
        // The line's own colours: swapped on the highlighted line while the keys are here. The
        // tick stands on a patch of the line's ground, so text running under it cannot blur it.
        const bool swapped = highlightShown_ && hasFocus() && line == CaretLine();
        const QColor ground =
            palette().color(QPalette::Active, swapped ? QPalette::Highlight : QPalette::Base);
        const QColor ink =
            palette().color(QPalette::Active, swapped ? QPalette::HighlightedText : QPalette::Text);
        painter.fillRect(rect, ground);
        QPen pen(ink, std::max(2.0, rect.height() / 7.0));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const QRectF r = QRectF(rect).adjusted(rect.width() * 0.2, rect.height() * 0.25,
                                               -rect.width() * 0.15, -rect.height() * 0.2);
        const QPointF tick[] = {{r.left(), r.top() + r.height() * 0.55},
                                {r.left() + r.width() * 0.38, r.bottom()},
                                {r.right(), r.top()}};
        painter.drawPolyline(tick, 3);
    }
    painter.restore();
}

int SectionView::LinesPerPage() const {
    const QTextBlock first = document()->firstBlock();
    const int height = std::max(1, static_cast<int>(blockBoundingRect(first).height()));
    return std::max(1, viewport()->height() / height - 1);
}

void SectionView::MoveHighlight(QKeyEvent* event) {
    const int last = lineCount_ - 1;
    int line = CaretLine();
    switch (event->key()) {
    case Qt::Key_Up:
        --line;
        break;
    case Qt::Key_Down:
        ++line;
        break;
    case Qt::Key_PageUp:
        line -= LinesPerPage();
        break;
    case Qt::Key_PageDown:
        line += LinesPerPage();
        break;
    case Qt::Key_Home:
        line = 0;
        break;
    case Qt::Key_End:
        line = last;
        break;
    default:
        break;
    }
    SelectLine(std::clamp(line, 0, last));
    emit highlightMoved(CaretLine());
}

void SectionView::keyPressEvent(QKeyEvent* event) {
    if (!TakesKeys()) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        event->accept();
        if (lineCount_ == 0)
            return;
        // As with Enter: a line not to be seen highlighted is shown first, never acted on unseen.
        if (HighlightedLine() < 0)
            SelectLine(CaretLine());
        else if (!event->isAutoRepeat())
            emit removeAsked(HighlightedLine());
        return;
    }
    const bool lineKey = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                         key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
    const bool chooseKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (mods != Qt::NoModifier || (!lineKey && !chooseKey)) {
        if (mods == Qt::NoModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            // Long lines are read by scrolling sideways; the highlight stays on its line.
            horizontalScrollBar()->triggerAction(key == Qt::Key_Left
                                                     ? QAbstractSlider::SliderSingleStepSub
                                                     : QAbstractSlider::SliderSingleStepAdd);
            return;
        }
        event->ignore();
        return;
    }
    event->accept();
    if (lineCount_ == 0)
        return;
    // A line that was not to be seen highlighted is shown first, never chosen unseen.
    if (HighlightedLine() < 0) {
        SelectLine(CaretLine());
        return;
    }
    if (lineKey) {
        MoveHighlight(event);
        return;
    }
    // A held key adds its comment once, as one click does.
    if (!event->isAutoRepeat())
        emit Clicked();
}

void SectionView::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // A press selects its own line.
    if (event->reason() != Qt::MouseFocusReason) {
        const bool shownBefore = highlightShown_;
        ShowHighlight();
        if (shownBefore && lineCount_ > 0 && TakesKeys())
            emit highlightMoved(CaretLine());
    }
    DrawHighlight();
}

void SectionView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    DrawHighlight();
}

void SectionView::SelectLineAt(const QPoint& viewportPos) {
    // A point below the last line lands on the last line.
    QTextCursor cursor = cursorForPosition(viewportPos);
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    highlightShown_ = true;
    DrawHighlight();
    UpdateDescription();
}

void SectionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    SelectLineAt(event->position().toPoint());
    pressed_ = true;
    clickedLine_ = -1;
    event->accept();
}

void SectionView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void SectionView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->accept();
        return;
    }
    pressed_ = false;
    event->accept();
    // As with a button, a press taken away and released elsewhere is no click.
    if (!viewport()->rect().contains(event->position().toPoint()))
        return;
    clickedLine_ = CaretLine();
    emit Clicked();
}

void SectionView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click comes in place of the second press. On the line just clicked it chooses
    // nothing more, so a double click adds a comment once; anywhere else it is a press of its
    // own, as when a quick second click lands on another line or in the next section's view.
    if (event->button() == Qt::LeftButton) {
        QTextCursor under = cursorForPosition(event->position().toPoint());
        if (under.blockNumber() != clickedLine_) {
            mousePressEvent(event);
            return;
        }
        SelectLineAt(event->position().toPoint());
    }
    event->accept();
}

void SectionView::hideEvent(QHideEvent* event) {
    // A view shown again starts a new run of clicks.
    clickedLine_ = -1;
    pressed_ = false;
    QPlainTextEdit::hideEvent(event);
}

void SectionView::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu =
        ContextMenuAt(event->pos(), event->reason() == QContextMenuEvent::Mouse);
    if (menu)
        menu->exec(event->globalPos());
}

std::unique_ptr<QMenu> SectionView::ContextMenuAt(const QPoint& viewportPos, bool byMouse) {
    // The first view has no menu until it takes keys (a student is given).
    if (!TakesKeys())
        return nullptr;
    // A right click highlights the line it is on, so the menu acts on the line it was opened on.
    if (byMouse) {
        const int under = LineAt(viewportPos);
        if (under >= 0) {
            setFocus(Qt::MouseFocusReason);
            SelectLine(under);
        }
    }
    std::unique_ptr<QMenu> menu(withKeys_ ? createStandardContextMenu(viewportPos)
                                          : new QMenu(this));
    menu->setObjectName(QStringLiteral("SectionViewMenu"));
    if (!menu->isEmpty())
        menu->addSeparator();
    QAction* remove = menu->addAction(tr("&Remove from Report"));
    remove->setObjectName(QStringLiteral("RemoveFromReportItem"));
    // Shown as the key that does the same here; the view itself answers the key.
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    remove->setShortcutContext(Qt::WidgetShortcut);
    const int line = HighlightedLine();
    remove->setEnabled(Marked(line));
    connect(remove, &QAction::triggered, this, [this, line] { emit removeAsked(line); });
    return menu;
}

} // namespace quillon
