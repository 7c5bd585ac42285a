// A bar that stays in the window while something is wrong (a report that cannot be saved),
// with the reason and a Retry button; unlike a message box, no keystroke can dismiss it unread.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace quillon {

class ProblemBar : public QFrame {
    Q_OBJECT
  public:
    explicit ProblemBar(QWidget* parent);

    // Shows the bar with this reason (plain text), or updates the one shown.
    void Show(const QString& reason);
    QString Reason() const;

    QLabel* Text = nullptr;
    QPushButton* RetryButton = nullptr;

  signals:
    void retry();
};

} // namespace quillon
