// The preview of the section views: the comment line under the pointer, or the one the keyboard
// highlights, shown as a tooltip as it would be added for the current student.
#pragma once

#include "compose/preview.h"

#include <QObject>

#include <functional>

namespace quillon {

class SectionView;

class PreviewTips : public QObject {
    Q_OBJECT
  public:
    // student: the student and the report's end as they stand when a tip is shown; shown: false
    // while the views hold no comments (the start text).
    PreviewTips(std::function<StudentExpansion()> student, std::function<bool()> shown,
                QObject* parent);

    // Hovering a line of the view shows its preview.
    void Watch(SectionView* view);
    // Shows the preview of a line beside it; for a line highlighted by the keyboard.
    void ShowForLine(SectionView* view, int line);
    // The tooltip's text for a line; empty where no tip is shown (a blank line, no comments).
    QString TipText(const QString& line) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<StudentExpansion()> student_;
    std::function<bool()> shown_;
};

} // namespace quillon
