#include "compose/report_marks.h"

#include "bank/section_area.h"
#include "bank/section_view.h"
#include "common/bytes.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"

namespace quillon {

ReportMarks::ReportMarks(WindowPanels panels, QObject* parent) : QObject(parent), panels_(panels) {
    setObjectName(QStringLiteral("ReportMarks"));
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &ReportMarks::UpdateNow);
    connect(panels_.report, &ReportPanel::reportChanged, this, &ReportMarks::Later);
    const auto readAgain = [this] {
        formsStale_ = true;
        Later();
    };
    connect(panels_.student, &StudentPanel::studentEdited, this, readAgain);
    connect(panels_.student, &StudentPanel::shortcutWordsChanged, this, readAgain);
    connect(panels_.sections, &SectionArea::sectionsChanged, this, readAgain);
}

void ReportMarks::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        timer_.stop();
        ClearAll();
        return;
    }
    formsStale_ = true;
    Later();
}

void ReportMarks::Later() {
    if (enabled_)
        timer_.start();
}

void ReportMarks::ClearAll() {
    for (SectionView* view : panels_.sections->SynEdit)
        view->ClearMarks();
}

void ReportMarks::UpdateNow() {
    timer_.stop();
    const CommentReader reader = panels_.report->Reader();
    // The start text is no comment, and without a student nothing would be added.
    if (!enabled_ || !panels_.sections->CommentsShown() || reader.gender == Gender::None) {
        ClearAll();
        return;
    }
    if (reader != reader_) {
        reader_ = reader;
        formsStale_ = true;
    }
    if (formsStale_) {
        for (int k = 0; k < kMaxSections; ++k) {
            const QStringList lines = panels_.sections->SynEdit[k]->Lines();
            std::vector<CommentForms>& forms = forms_[k];
            forms.clear();
            forms.reserve(static_cast<std::size_t>(lines.size()));
            for (const QString& line : lines)
                forms.push_back(FormsOf(Bytes(line.toUtf8()), reader_));
        }
        formsStale_ = false;
    }
    const QByteArray bytes = panels_.report->ReportText().toUtf8();
    const std::string_view report = Bytes(bytes);
    for (int k = 0; k < kMaxSections; ++k) {
        const std::vector<CommentForms>& forms = forms_[k];
        std::vector<bool> marks(forms.size(), false);
        for (std::size_t i = 0; i < forms.size(); ++i)
            marks[i] = !forms[i].Empty() && CommentInReport(report, forms[i]);
        panels_.sections->SynEdit[k]->SetMarks(std::move(marks));
    }
}

} // namespace quillon
