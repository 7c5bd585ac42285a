/*
 * Joins the window's panels to the composing aids by signals and callbacks, and holds the little
 * state they share: the preferences in force, whether a bank is shown, and two stale flags for the
 * search. A change to the sections or the student first raises its flag, and reaches the search
 * index only if the search bar is visible. Opening the bar works off whatever flags are still up.
 * Copying runs the other way: the report panel calls back into the name check.
 */
#include "compose/composing_aids.h"

#include "bank/section_area.h"
#include "bank/section_view.h"
#include "classlist/class_list_panel.h"
#include "compose/name_check_prompt.h"
#include "compose/preview_tips.h"
#include "compose/report_panel.h"
#include "compose/search_bar.h"
#include "compose/student_panel.h"

#include <QAction>
#include <QApplication>
#include <QListView>

namespace quillon {

ComposingAids::ComposingAids(Panels panels, Preferences& preferences, UserPrompts& prompts,
                             Guard guard, QWidget* window)
    : QObject(window), panels_(panels), prompts_(prompts), guard_(std::move(guard)),
      window_(window) {
    SectionArea* sections = panels_.sections;
    setObjectName(QStringLiteral("ComposingAids"));

    // Both callbacks read the present state when they are called, so a change of student or bank
    // needs no new call to the preview here.
    Preview = new PreviewTips([this] { return panels_.report->Expansion(); },
                              [this] { return commentsShown_; }, this);
    Preview->SetUses([this](const QString& line) { return panels_.sections->ClassUseText(line); });
    const auto watch = [this](SectionView* view) {
        Preview->Watch(view);
        // Highlighted by the keys, a line is previewed as hovering it would: once the key and
        // the focus change are over, as either would close a tip shown during them.
        connect(
            view, &SectionView::highlightMoved, Preview,
            [this, view](int line) { Preview->HighlightMoved(view, line); }, Qt::QueuedConnection);
    };
    // Views that exist already are watched here and later ones through viewMade; with only one of
    // the two, some views would have no previews.
    for (SectionView* view : sections->MadeViews())
        watch(view);
    connect(sections, &SectionArea::viewMade, this, watch);

    // commentsShown_ is set first because SectionsChanged reads it to decide whether the lines are
    // comments to search.
    connect(sections, &SectionArea::sectionsChanged, this, [this] {
        commentsShown_ = panels_.sections->CommentsShown();
        SectionsChanged();
    });
    connect(panels_.student, &StudentPanel::studentEdited, this, &ComposingAids::StudentChanged);
    connect(panels_.student, &StudentPanel::shortcutWordsChanged, this,
            &ComposingAids::StudentChanged);

    FindItem = new QAction(tr("Find Comment"), window_);
    FindItem->setObjectName(QStringLiteral("FindItem"));
    FindItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindItem->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(FindItem);
    connect(FindItem, &QAction::triggered, this, &ComposingAids::OpenSearch);

    // Taken while the box still holds its instructions; ClassListPresent compares against this
    // text later.
    classListStartText_ = panels_.classList->ListText();
    panels_.report->AddCopyCheck([this] { return CheckNamesBeforeCopy(); });

    Apply(preferences.Choices());
    // Every composing key takes effect as soon as it is set, whoever sets it.
    connect(&preferences, &Preferences::changed, this, [this, &preferences](const QString& key) {
        if (key.startsWith(QLatin1String("composing/")))
            Apply(preferences.Choices());
    });
}

// inForce_ is replaced whole, and the name check reads it at each copy. StudentChanged comes last
// because new they/them words alter how comments read, just as a new student does.
void ComposingAids::Apply(const PreferenceChoices& preferences) {
    inForce_ = preferences;
    panels_.student->SetTheyOffered(preferences.offerThey);
    panels_.report->SetTheyWords(preferences.theyWords);
    panels_.report->SetLengthLimit(preferences.lengthLimit, preferences.lengthUnit);
    StudentChanged();
}

// Runs once, while Bar is null: a second run would make another bar and connect it as well.
void ComposingAids::MakeSearchBar() {
    SectionArea* sections = panels_.sections;
    Bar = new SearchBar(search_, sections);
    sections->PlaceAboveTabs(Bar);
    sections->PlaceOverViews(Bar->SearchResults);
    connect(Bar, &SearchBar::resultsShown, this, [sections] { sections->CoverViews(true); });
    connect(Bar, &SearchBar::cleared, this, [sections] { sections->CoverViews(false); });
    connect(Bar, &SearchBar::closed, this, &ComposingAids::SearchClosed);
    connect(Bar, &SearchBar::commentChosen, this, [this, sections](int section, int line) {
        guard_([sections, section, line] { sections->ChooseCommentAt(section, line); });
    });
}

void ComposingAids::OpenSearch() {
    if (!Bar)
        MakeSearchBar();
    // Ctrl+F pressed again with the bar open must not record the search's own box as the place to
    // return to.
    if (!Bar->isVisible())
        focusBeforeSearch_ = QApplication::focusWidget();
    Bar->show(); // shown first, so the catching up below filters again
    if (sectionsStale_)
        SectionsChanged();
    if (studentStale_)
        StudentChanged();
    Bar->Open();
}

// The flag goes up before the early return, so a change made while the bar is hidden waits for
// OpenSearch.
void ComposingAids::SectionsChanged() {
    sectionsStale_ = true;
    if (!Bar || !Bar->isVisible())
        return;
    std::vector<SearchSection> sections;
    const QStringList titles = panels_.sections->SectionTitles();
    // With no bank shown the loop ends at k = 0, and the empty list clears the search instead of
    // indexing the start text. No section is skipped, so a section's position in the list stays
    // equal to its tab's.
    for (int k = 0; commentsShown_ && k < titles.size() && k < kMaxSections; ++k)
        sections.push_back({titles[k], panels_.sections->SectionLines(k)});
    search_.SetSections(sections);
    sectionsStale_ = false;
    Bar->Refresh();
}

void ComposingAids::StudentChanged() {
    studentStale_ = true;
    if (!Bar || !Bar->isVisible())
        return;
    search_.SetStudent(panels_.report->Expansion());
    studentStale_ = false;
    Bar->Refresh();
}

// The remembered widget may have been deleted meanwhile, which makes the QPointer null, or hidden;
// either way the shown view takes the focus.
void ComposingAids::SearchClosed() {
    // The focus goes back where it was before the search, or to the tab's view.
    if (focusBeforeSearch_ && focusBeforeSearch_->isVisible()) {
        focusBeforeSearch_->setFocus(Qt::OtherFocusReason);
        return;
    }
    panels_.sections->FocusShownView();
}

// Edited text that yields no names still counts as no class list.
bool ComposingAids::ClassListPresent() const {
    return panels_.classList->ListText() != classListStartText_ &&
           !panels_.classList->Names().isEmpty();
}

bool ComposingAids::CheckNamesBeforeCopy() {
    if (!inForce_.nameCheck || !ClassListPresent())
        return true;
    // An empty report copies nothing, so it has no slip to find (its name is missing from it).
    const QString report = panels_.report->ReportText();
    if (report.trimmed().isEmpty())
        return true;
    // Falls through to the class list's names both when no source was set and when the source
    // returns nothing.
    if (classNames_) {
        if (const std::optional<ClassNames> names = classNames_())
            return ConfirmNamesAndPronouns(prompts_, window_, report, panels_.student->Name(),
                                           panels_.student->CurrentGender(), *names);
    }
    return ConfirmNamesAndPronouns(prompts_, window_, report, panels_.student->Name(),
                                   panels_.student->CurrentGender(), panels_.classList->Names());
}

} // namespace quillon
