// composing_aids: ComposingAids, the composing aids in the main window: they/them, the preview
// of the section views, the search of the whole bank, the report's length limit and the name
// check before copying. It takes the panels it serves, and applies the composing preferences.
#pragma once

#include "common/guard.h"
#include "common/preferences.h"
#include "compose/comment_search.h"
#include "compose/name_check.h"
#include "compose/window_panels.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace quillon {

class ClassListPanel;
class PreviewTips;
class ReportPanel;
class SearchBar;
class SectionArea;
class StudentPanel;
class UserPrompts;

class ComposingAids : public QObject {
    Q_OBJECT
  public:
    using Panels = WindowPanels;

    // Applies the composing preferences, and again whenever one of them changes. Ctrl+F
    // becomes a key of the window. The preferences must outlive the aids.
    ComposingAids(Panels panels, Preferences& preferences, UserPrompts& prompts, Guard guard,
                  QWidget* window);

    // Every composing setting takes effect at once: at start-up and when it is changed.
    void Apply(const PreferenceChoices& preferences);
    const PreferenceChoices& InForce() const { return inForce_; }

    // Ctrl+F: the search bar above the tabs, its box ready for typing.
    void OpenSearch();
    // Before Copy to Clipboard, with a class list present and the check on: true when the
    // report may be copied (nothing found, or Copy Anyway).
    bool CheckNamesBeforeCopy();
    // Where the name check finds every form of the class's names when a class keeps them;
    // nothing while none is open, and the check reads the class list's names.
    void SetClassNames(std::function<std::optional<ClassNames>()> names) {
        classNames_ = std::move(names);
    }

    QAction* FindItem = nullptr; // Ctrl+F, a key of the window
    SearchBar* Bar = nullptr;    // made when the search is first opened
    PreviewTips* Preview = nullptr;

    // What a comment becomes changed: the student, or the shortcut words (User Defined, Reset
    // All). The search shows its matches as they now read.
    void StudentChanged();

  private:
    // Its clear button's picture comes from the desktop's icon theme, which is read the first
    // time a picture is looked up: a start-up cost for a bar no one sees at start.
    void MakeSearchBar();
    // The search follows the bank and the student only while it is open; opening catches up.
    void SectionsChanged();
    void SearchClosed();
    bool ClassListPresent() const;

    Panels panels_;
    UserPrompts& prompts_;
    Guard guard_;
    QWidget* window_;
    CommentSearch search_;
    PreferenceChoices inForce_;
    // A bank is shown in the views; until then the first view holds the start text.
    bool commentsShown_ = false;
    bool sectionsStale_ = true;
    bool studentStale_ = true;
    // The class list box's instructions: a list still holding them is no class list.
    QString classListStartText_;
    QPointer<QWidget> focusBeforeSearch_;
    std::function<std::optional<ClassNames>()> classNames_;
};

} // namespace quillon
