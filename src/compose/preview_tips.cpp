#include "compose/preview_tips.h"

#include "bank/section_view.h"

#include <QHelpEvent>
#include <QTextBlock>
#include <QToolTip>

namespace quillon {

namespace {

// The line's place in the viewport, where the tip stays while the pointer does.
QRect LineRect(SectionView* view, int line) {
    QTextCursor cursor(view->document()->findBlockByNumber(line));
    const QRect caret = view->cursorRect(cursor);
    return QRect(0, caret.top(), view->viewport()->width(), caret.height());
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
    return PreviewText(line, student_());
}

void PreviewTips::ShowForLine(SectionView* view, int line) {
    const QString text = TipText(view->LineText(line));
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QRect rect = LineRect(view, line);
    QToolTip::showText(view->viewport()->mapToGlobal(rect.bottomLeft()), PlainToolTip(text),
                       view->viewport(), rect);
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
