// The right-click menu of an underlined word in the report box: up to eight suggestions (one
// chosen replaces the word as one edit, undone in one step), "Add to Dictionary" and "Ignore",
// then the box's own menu. Anywhere else the box's menu is left exactly as it was.
#pragma once

#include <QObject>
#include <QPoint>
#include <QTextCursor>

#include <memory>
#include <optional>

class QMenu;
class QPlainTextEdit;

namespace quillon {

class SpellHighlighter;

class SpellingMenu : public QObject {
    Q_OBJECT
  public:
    // Watches the box's right-clicks and its menu key; owned by the box.
    SpellingMenu(QPlainTextEdit* box, SpellHighlighter& highlighter);

    // The underlined word at the document position, selected; none when the word there is not
    // underlined.
    std::optional<QTextCursor> MarkedWordAt(int position) const;

    // The menu for the document position; null when no underlined word is there. viewportPos
    // is passed on to the box's own menu (it places its link actions by it).
    std::unique_ptr<QMenu> MenuAt(int position, const QPoint& viewportPos = {});

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPlainTextEdit* box_;
    SpellHighlighter& highlighter_;
};

} // namespace quillon
