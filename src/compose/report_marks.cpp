/*
 * Compares the lines of one section view with the report and hands the resulting ticks to the
 * section area. Signals from the panels end in Later, which counts a revision and restarts a
 * timer; the timer leads through UpdateNow to UpdateView, which does the comparing. Two records
 * save work: the forms of each view's lines, reused until marked stale, and the revision each view
 * was last marked at, by which ViewShown skips a view that is up to date.
 */
#include "compose/report_marks.h"

#include "bank/section_area.h"
#include "common/bytes.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"

namespace quillon {

ReportMarks::ReportMarks(WindowPanels panels, QObject* parent) : QObject(parent), panels_(panels) {
    setObjectName(QStringLiteral("ReportMarks"));
    StaleForms();
    // revision_ starts at 0, so -1 makes every view out of date from the start.
    markedAt_.fill(-1);
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &ReportMarks::UpdateNow);
    shownTimer_.setSingleShot(true);
    shownTimer_.setInterval(0);
    connect(&shownTimer_, &QTimer::timeout, this, [this] { UpdateView(shownView_); });
    connect(panels_.report, &ReportPanel::reportChanged, this, &ReportMarks::Later);
    // A change of the report alone goes straight to Later, since the forms do not depend on its
    // text.
    const auto readAgain = [this] {
        StaleForms();
        Later();
    };
    connect(panels_.student, &StudentPanel::studentEdited, this, readAgain);
    connect(panels_.student, &StudentPanel::shortcutWordsChanged, this, readAgain);
    connect(panels_.sections, &SectionArea::sectionsChanged, this, readAgain);
    connect(panels_.sections, &SectionArea::viewShown, this, &ReportMarks::ViewShown);
}

void ReportMarks::StaleForms() {
    formsStale_.fill(true);
}

void ReportMarks::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        timer_.stop();
        shownTimer_.stop();
        ClearAll();
        return;
    }
    StaleForms();
    Later();
}

void ReportMarks::Later() {
    // Counted even while switched off. Starting a running timer restarts it, so a burst of changes
    // brings one update, kDelayMs after the last.
    ++revision_;
    if (enabled_)
        timer_.start();
}

void ReportMarks::ViewShown(int view) {
    // With Jump Forward the next section comes into sight within the click: its ticks follow
    // as soon as the click is over, not a moment later.
    if (!enabled_ || view < 0 || view >= kMaxSections || markedAt_[view] == revision_)
        return;
    shownView_ = view;
    shownTimer_.start();
}

void ReportMarks::ClearAll() {
    panels_.sections->ClearLineMarks();
}

void ReportMarks::UpdateNow() {
    // A waiting update would only repeat this one.
    timer_.stop();
    const int tab = panels_.sections->TabIndex();
    UpdateView(tab >= 0 && tab < kMaxSections ? tab : 0);
}

void ReportMarks::UpdateView(int view) {
    if (view < 0 || view >= kMaxSections)
        return;
    const CommentReader reader = panels_.report->Reader();
    // The start text is no comment, and without a student nothing would be added.
    if (!enabled_ || !panels_.sections->CommentsShown() || reader.gender == Gender::None) {
        ClearAll();
        // Every view counts as done at this revision, so ViewShown starts nothing until the next
        // change.
        markedAt_.fill(revision_);
        return;
    }
    // The forms of all views were made for the old reader, not only those of this one.
    if (reader != reader_) {
        reader_ = reader;
        StaleForms();
    }
    std::vector<CommentForms>& forms = forms_[view];
    SectionArea* sections = panels_.sections;
    // A differing line count also forces a fresh reading, so the marks match the view line for
    // line.
    if (formsStale_[view] || static_cast<int>(forms.size()) != sections->LineCount(view)) {
        const QStringList lines = sections->SectionLines(view);
        forms.clear();
        forms.reserve(static_cast<std::size_t>(lines.size()));
        for (const QString& line : lines)
            forms.push_back(FormsOf(Bytes(line.toUtf8()), reader_));
        formsStale_[view] = false;
    }
    const QByteArray bytes = panels_.report->ReportText().toUtf8();
    const std::string_view report = Bytes(bytes);
    std::vector<bool> marks(forms.size(), false);
    for (std::size_t i = 0; i < forms.size(); ++i)
        marks[i] = !forms[i].Empty() && CommentInReport(report, forms[i]);
    sections->SetLineMarks(view, std::move(marks));
    markedAt_[view] = revision_;
}

} // namespace quillon
