// The preview of the section views: the comment line under the pointer, or the one the keyboard
// highlights, shown as a tooltip as it would be added for the current student.
#pragma once

#include "compose/preview.h"

#include <QObject>
#include <QPointer>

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

    // What the tip says after the preview of a line: how many of the class's reports use it;
    // "" says nothing.
    void SetUses(std::function<QString(const QString& line)> uses) { uses_ = std::move(uses); }

    // Hovering a line of the view shows its preview.
    void Watch(SectionView* view);
    // Follows the keyboard's highlight in a view: every move tells the way it goes, and the line
    // it rests on, the view having the focus, is previewed.
    void HighlightMoved(SectionView* view, int line);
    // Shows the preview of a highlighted line: above it when the highlight came down to it,
    // below it when it came up, so the tip hides neither the line nor the ones read next.
    void ShowForLine(SectionView* view, int line);
    // The tooltip's text for a line; empty where no tip is shown (a blank line, no comments).
    QString TipText(const QString& line) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<StudentExpansion()> student_;
    std::function<bool()> shown_;
    std::function<QString(const QString&)> uses_;
    // The highlight's last place, and whether it came up to it.
    QPointer<SectionView> lastView_;
    int lastLine_ = -1;
    bool cameUp_ = false;
};

} // namespace quillon
