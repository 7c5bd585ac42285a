#include "app/composing_aids.h"

#include "app/main_window.h"
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "classlist/class_list_panel.h"
#include "compose/name_check_prompt.h"
#include "compose/preview_tips.h"
#include "compose/report_panel.h"
#include "compose/search_bar.h"
#include "compose/student_panel.h"
#include "settings/preferences_dialog.h"
#include "widgets/bitbtn.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSettings>

namespace quillon {

ComposingAids::ComposingAids(TForm1& window) : QObject(&window), w_(window) {
    setObjectName(QStringLiteral("ComposingAids"));

    Preview = new PreviewTips([this] { return w_.Report->Expansion(); },
                              [this] { return commentsShown_; }, this);
    for (SectionView* view : w_.Sections->SynEdit) {
        Preview->Watch(view);
        // Highlighted by the keys, a line is previewed as hovering it would: once the key and
        // the focus change are over, as either would close a tip shown during them.
        connect(
            view, &SectionView::highlightMoved, Preview,
            [this, view](int line) { Preview->HighlightMoved(view, line); }, Qt::QueuedConnection);
    }

    Bar = new SearchBar(search_, w_.Sections);
    w_.Sections->PlaceAboveTabs(Bar);
    w_.Sections->PlaceOverViews(Bar->SearchResults);
    connect(Bar, &SearchBar::resultsShown, this, [this] { w_.Sections->CoverViews(true); });
    connect(Bar, &SearchBar::cleared, this, [this] { w_.Sections->CoverViews(false); });
    connect(Bar, &SearchBar::closed, this, &ComposingAids::SearchClosed);
    connect(Bar, &SearchBar::commentChosen, this, [this](int section, int line) {
        w_.Guarded([this, section, line] { w_.Sections->ChooseCommentAt(section, line); });
    });
    connect(w_.Sections, &SectionArea::sectionsChanged, this, [this] {
        // A bank gives at least one tab; Reset All takes them all away. Before either, the one
        // empty tab shows the start text.
        commentsShown_ = w_.Sections->TabControl1->Count() > 0;
        SectionsChanged();
    });
    // The shortcut words change through User Defined and Reset All.
    connect(w_.Student->Edit1, &QLineEdit::textChanged, this, &ComposingAids::StudentChanged);
    connect(w_.Student->GenderGroup, &QButtonGroup::idToggled, this,
            &ComposingAids::StudentChanged);
    connect(w_.Student->BitBtn10, &QAbstractButton::clicked, this, &ComposingAids::StudentChanged);
    connect(w_.MenuItem22, &QAction::triggered, this, &ComposingAids::StudentChanged);

    FindItem = new QAction(tr("Find Comment"), &w_);
    FindItem->setObjectName(QStringLiteral("FindItem"));
    FindItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    FindItem->setShortcutContext(Qt::WindowShortcut);
    w_.addAction(FindItem);
    connect(FindItem, &QAction::triggered, this, &ComposingAids::OpenSearch);

    classListStartText_ = w_.ClassList->Memo3->toPlainText();
    w_.Report->SetCopyCheck([this] { return CheckNamesBeforeCopy(); });

    Apply(Preferences::Load(*w_.Ini));
    connect(w_.Preferences, &PreferencesDialog::preferencesSaved, this, &ComposingAids::Apply);
}

void ComposingAids::Apply(const Preferences& preferences) {
    inForce_ = preferences;
    w_.Student->SetTheyOffered(preferences.offerThey);
    w_.Report->SetTheyWords(preferences.theyWords);
    w_.Report->SetLengthLimit(preferences.lengthLimit, preferences.lengthUnit);
    StudentChanged();
}

void ComposingAids::OpenSearch() {
    if (!Bar->isVisible())
        focusBeforeSearch_ = QApplication::focusWidget();
    Bar->show(); // shown first, so the catching up below filters again
    if (sectionsStale_)
        SectionsChanged();
    if (studentStale_)
        StudentChanged();
    Bar->Open();
}

void ComposingAids::SectionsChanged() {
    sectionsStale_ = true;
    if (!Bar->isVisible())
        return;
    std::vector<SearchSection> sections;
    const QStringList titles = w_.Sections->TabControl1->Captions();
    for (int k = 0; commentsShown_ && k < titles.size() && k < kMaxSections; ++k)
        sections.push_back({titles[k], w_.Sections->SynEdit[k]->Lines()});
    search_.SetSections(sections);
    sectionsStale_ = false;
    Bar->Refresh();
}

void ComposingAids::StudentChanged() {
    studentStale_ = true;
    if (!Bar->isVisible())
        return;
    search_.SetStudent(w_.Report->Expansion());
    studentStale_ = false;
    Bar->Refresh();
}

void ComposingAids::SearchClosed() {
    // The focus goes back where it was before the search, or to the tab's view.
    if (focusBeforeSearch_ && focusBeforeSearch_->isVisible()) {
        focusBeforeSearch_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int tab = w_.Sections->TabIndex();
    if (tab >= 0 && tab < kMaxSections)
        w_.Sections->SynEdit[tab]->setFocus(Qt::OtherFocusReason);
}

bool ComposingAids::ClassListPresent() const {
    return w_.ClassList->Memo3->toPlainText() != classListStartText_ &&
           !w_.ClassList->Names().isEmpty();
}

bool ComposingAids::CheckNamesBeforeCopy() {
    if (!inForce_.nameCheck || !ClassListPresent())
        return true;
    // An empty report copies nothing, so it has no slip to find (its name is missing from it).
    const QString report = w_.Report->Memo1->toPlainText();
    if (report.trimmed().isEmpty())
        return true;
    return ConfirmNamesAndPronouns(w_.Prompts(), &w_, report, w_.Student->Name(),
                                   w_.Student->CurrentGender(), w_.ClassList->Names());
}

} // namespace quillon
