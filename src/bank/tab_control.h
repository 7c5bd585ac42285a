// The section tabs and, under them, the page area that holds the section views and the report
// area. Setting the index from the program behaves as a user's change: out of range or the same
// position is ignored, any other position runs the change handler before the call returns.
#pragma once

#include <QStringList>
#include <QWidget>

class QTabBar;
class QVBoxLayout;

namespace quillon {

class TabControl : public QWidget {
    Q_OBJECT
  public:
    explicit TabControl(QWidget* parent);

    QTabBar* Bar() const { return bar_; }
    QWidget* PageArea() const { return page_; }

    int TabIndex() const;
    void SetTabIndex(int index);
    int Count() const;

    // Replaces every caption; the first tab ends selected and no change is reported. A long
    // caption is shown cut short and read back whole.
    void SetCaptions(const QStringList& captions);
    QStringList Captions() const;
    // Removes every tab without reporting a change.
    void RemoveAllTabs();

  signals:
    void Changed();

  private:
    QTabBar* bar_;
    // The whole captions; a tab shows a long one cut short.
    QStringList captions_;
    QWidget* page_;
};

} // namespace quillon
