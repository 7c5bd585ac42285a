// report_marks: ReportMarks, the ticks of the section views: every line whose comment is in the
// current report is marked, brought up to date a moment after the report, the student or the
// bank changes, so typing and clicking never wait for it. Only the section in sight is looked
// at; another is brought up to date as it comes into sight.
#pragma once

#include "bank/comment_bank.h"
#include "common/types.h"
#include "compose/comment_use.h"
#include "compose/window_panels.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <vector>

namespace quillon {

class ReportMarks : public QObject {
    Q_OBJECT
  public:
    // How long after the last change the marks follow it.
    static constexpr int kDelayMs = 120;

    ReportMarks(WindowPanels panels, QObject* parent);

    // Off, no line is marked (and nothing is compared).
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // Brings the marks of the section in sight up to date at once, as the timer would.
    void UpdateNow();
    bool Pending() const { return timer_.isActive(); }

  private:
    void Later();
    void ClearAll();
    void UpdateView(int view);
    void ViewShown(int view);

    WindowPanels panels_;
    QTimer timer_;
    bool enabled_ = true;
    // What each view's lines read as for the student: made again only when the student, the
    // words or the bank change, so a change of the report costs only the looking.
    CommentReader reader_;
    std::array<bool, kMaxSections> formsStale_{};
    std::array<std::vector<CommentForms>, kMaxSections> forms_;
    // Every change counts one; each view's marks are as of the count they were made at.
    int revision_ = 0;
    std::array<int, kMaxSections> markedAt_{};
    QTimer shownTimer_; // a view come into sight, brought up to date once the event is over
    int shownView_ = -1;
    void StaleForms();
};

} // namespace quillon
