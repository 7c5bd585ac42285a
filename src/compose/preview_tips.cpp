#include "compose/preview_tips.h"

#include "bank/section_view.h"
#include "widgets/look.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>

namespace quillon {

namespace {

// The line's place in the viewport, where the tip stays while the pointer does.
QRect LineRect(SectionView* view, int line) {
    QTextCursor cursor(view->document()->findBlockByNumber(line));
    const QRect caret = view->cursorRect(cursor);
    return QRect(0, caret.top(), view->viewport()->width(), caret.height());
}

// The tooltip shown now. QToolTip places a tip below the point it is given, over the lines
// that follow, and has no other placement; the tip is found to be moved.
QWidget* ShownTip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

// Puts the tip just above the line (or below it), level with the line's start, kept on the
// screen; where there is no room on the chosen side it takes the other.
void PlaceTip(QWidget* tip, const QRect& line, bool below) {
    constexpr int kGap = 2;
    const QRect screen = tip->screen() ? tip->screen()->availableGeometry() : QRect();
    const int above = line.top() - kGap - tip->height();
    const int under = line.bottom() + 1 + kGap;
    const bool roomAbove = screen.isNull() || above >= screen.top();
    const bool roomBelow = screen.isNull() || under + tip->height() - 1 <= screen.bottom();
    const bool useBelow = below ? roomBelow || !roomAbove : !roomAbove && roomBelow;
    int x = line.left();
    if (!screen.isNull())
        x = std::max(screen.left(), std::min(x, screen.right() + 1 - tip->width()));
    tip->move(x, useBelow ? under : above);
}

} // namespace

PreviewTips::PreviewTips(std::function<StudentExpansion()> student, std::function<bool()> shown,
                         QObject* parent)
    : QObject(parent), student_(std::move(student)), shown_(std::move(shown)) {}

void PreviewTips::Watch(SectionView* view) {
    view->viewport()->installEventFilter(this);
}

QString PreviewTips::TipText(const QString& line) const {
    if (line.trimmed().isEmpty() || (shown_ && !shown_()))
        return {};
    const QString preview = PreviewText(line, student_());
    const QString uses = uses_ ? uses_(line) : QString();
    return uses.isEmpty() ? preview : preview + QLatin1Char('\n') + uses;
}

void PreviewTips::HighlightMoved(SectionView* view, int line) {
    if (view != lastView_)
        cameUp_ = false;
    else if (line != lastLine_)
        cameUp_ = line < lastLine_;
    lastView_ = view;
    lastLine_ = line;
    // Moves already passed by (keys faster than the window) are not shown.
    if (view->hasFocus() && view->HighlightedLine() == line)
        ShowForLine(view, line);
}

void PreviewTips::ShowForLine(SectionView* view, int line) {
    const QString text = TipText(view->LineText(line));
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Coming up the list, the lines read next are above; otherwise they are below.
    const bool cameUp = view == lastView_ && line == lastLine_ && cameUp_;
    const QRect rect = LineRect(view, line);
    QToolTip::showText(view->viewport()->mapToGlobal(rect.bottomLeft()), PlainToolTip(text),
                       view->viewport(), rect);
    if (QWidget* tip = ShownTip())
        PlaceTip(tip, QRect(view->viewport()->mapToGlobal(rect.topLeft()), rect.size()), cameUp);
}

bool PreviewTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    auto* view = qobject_cast<SectionView*>(watched->parent());
    if (!view)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int line = view->LineAt(help->pos());
    const QString text = line >= 0 ? TipText(view->LineText(line)) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), PlainToolTip(text), view->viewport(),
                       LineRect(view, line));
    return true;
}

} // namespace quillon
