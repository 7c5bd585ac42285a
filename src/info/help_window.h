// help_window: Thelp, the "Help" window with its pages.
#pragma once

#include <QDialog>

#include <array>

class QPlainTextEdit;
class QTabBar;

namespace quillon {

// "Help": four pages of text under four tabs. Created once, so it opens again on the tab that
// was selected when it last closed. A fifth page, the program's keys, is shown alone (titled
// "Keyboard", no tabs) when asked for: five tabs would not fit the window's fixed width.
class Thelp : public QDialog {
    Q_OBJECT
  public:
    explicit Thelp(QWidget* parent);

    QTabBar* TabControl1 = nullptr;
    std::array<QPlainTextEdit*, 5> Memos{}; // Memo1 .. Memo5

    static constexpr int kKeyboardPage = 5;

    // The text of page 1 .. 5, lines separated by line feeds.
    static QString PageText(int page);

    // The keys page alone, until the window next closes; then the tabs and their pages again.
    void ShowKeyboardPage();
    void ShowTabbedPages();
    bool ShowsKeyboardPage() const;

    void TabControl1Change();

  protected:
    void hideEvent(QHideEvent* event) override;
};

} // namespace quillon
