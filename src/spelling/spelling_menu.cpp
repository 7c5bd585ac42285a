/*
 * Turns a context-menu event on a text box into a menu for the marked word under it. The event
 * filter works out a document position and hands it to MenuAt, which asks MarkedWordAt for a
 * cursor selecting the word. With no such word the event goes on to the box. Otherwise the new
 * actions are put ahead of the standard ones: suggestions edit the text through that cursor, the
 * other two call the highlighter's spelling service.
 */
#include "spelling/spelling_menu.h"

#include "spelling/spell_highlighter.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace quillon {

SpellingMenu::SpellingMenu(QPlainTextEdit* box, SpellHighlighter& highlighter)
    : QObject(box), box_(box), highlighter_(highlighter) {
    // A right-click reaches the viewport; the menu key reaches the box itself.
    box_->installEventFilter(this);
    box_->viewport()->installEventFilter(this);
}

std::optional<QTextCursor> SpellingMenu::MarkedWordAt(int position) const {
    const QTextBlock block = box_->document()->findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    // The ranges are counted from the start of the paragraph, the cursor from the start of the
    // document. In a block starting at 100, the range {4, 5} matches positions 104 to 109 and
    // selects 104 to 109.
    const int inBlock = position - block.position();
    // A click on the right half of a word's last letter puts the position at its end.
    for (const TextRange& r : highlighter_.Marked(block.text())) {
        if (r.start <= inBlock && inBlock <= r.End()) {
            QTextCursor word(box_->document());
            word.setPosition(block.position() + r.start);
            word.setPosition(block.position() + r.End(), QTextCursor::KeepAnchor);
            return word;
        }
        if (r.start > inBlock)
            break;
    }
    return std::nullopt;
}

std::unique_ptr<QMenu> SpellingMenu::MenuAt(int position, const QPoint& viewportPos) {
    const std::optional<QTextCursor> marked = MarkedWordAt(position);
    if (!marked)
        return nullptr;
    SpellingService& service = highlighter_.Service();
    const QString word = marked->selectedText();
    std::unique_ptr<QMenu> menu(box_->createStandardContextMenu(viewportPos));
    // Null when the standard menu is empty; insertActions then appends, and no separator is
    // needed.
    QAction* first = menu->actions().value(0);
    QList<QAction*> ours;
    if (!box_->isReadOnly()) {
        for (const QString& suggestion : service.Suggest(word)) {
            // A menu takes a single & as a shortcut mark, so the label doubles it; the lambda
            // keeps the suggestion as it was given.
            auto* action =
                new QAction(QString(suggestion).replace(u'&', QStringLiteral("&&")), menu.get());
            connect(action, &QAction::triggered, box_, [cursor = *marked, suggestion]() mutable {
                cursor.insertText(suggestion); // one edit: one undo puts the word back
            });
            ours << action;
        }
    }
    auto* add = new QAction(tr("Add to Dictionary"), menu.get());
    connect(add, &QAction::triggered, &service, [&service, word] { service.Add(word); });
    auto* ignore = new QAction(tr("Ignore"), menu.get());
    connect(ignore, &QAction::triggered, &service, [&service, word] { service.Ignore(word); });
    ours << add << ignore;
    menu->insertActions(first, ours);
    if (first)
        menu->insertSeparator(first);
    return menu;
}

bool SpellingMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu)
        return false;
    auto* e = static_cast<QContextMenuEvent*>(event);
    int position;
    QPoint viewportPos;
    if (watched == box_->viewport()) {
        viewportPos = e->pos();
        position = box_->cursorForPosition(viewportPos).position();
    } else if (watched == box_ && e->reason() == QContextMenuEvent::Keyboard) {
        position = box_->textCursor().position();
        // The key event's position is in the box's coordinates, while MenuAt wants the viewport's.
        viewportPos = box_->viewport()->mapFrom(box_, e->pos());
    } else {
        return false;
    }
    std::unique_ptr<QMenu> menu = MenuAt(position, viewportPos);
    if (!menu)
        return false; // the box's own menu, as ever
    // Shown as the box shows its own: without waiting, gone once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns while the menu is still on screen, so the pointer must give it up here or it
    // would be destroyed on return.
    menu.release()->popup(e->globalPos());
    return true;
}

} // namespace quillon
