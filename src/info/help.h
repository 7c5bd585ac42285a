#pragma once

#include <QDialog>

#include <array>

class QPlainTextEdit;
class QTabBar;

namespace quillon {

// "Help": four pages of text under four tabs. Created once, so it opens again on the tab that
// was selected when it last closed.
class Thelp : public QDialog {
    Q_OBJECT
  public:
    explicit Thelp(QWidget* parent);

    QTabBar* TabControl1 = nullptr;
    std::array<QPlainTextEdit*, 4> Memos{}; // Memo1 .. Memo4

    // The text of page 1 .. 4, lines separated by line feeds.
    static QString PageText(int page);

    void TabControl1Change();
};

} // namespace quillon
