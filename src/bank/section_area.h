// The section area, the left of the window: one tab per section of the comment bank, each
// showing its comment lines in a view; loading a bank into them, and the views' saved copies
// that Clear puts back. Choosing a line here hands the comment to the report.
#pragma once

#include "bank/comment_bank.h"
#include "common/guard.h"
#include "common/types.h"

#include <QFrame>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QGridLayout;
class QVBoxLayout;

namespace quillon {

class CurrentStudent;
class SectionView;
struct SharedValues;
class TabControl;
class UserPrompts;

class SectionArea : public QFrame {
    Q_OBJECT
  public:
    SectionArea(SharedValues& values, UserPrompts& prompts, CurrentStudent& student, Guard guard,
                QWidget* parent);

    // The instructions shown in the first section view until a bank is loaded.
    static QString StartText();

    // Puts a widget below the views, inside the tabs' page (the report panel stands there).
    void PlaceBelowViews(QWidget* widget);
    // Puts a widget above the tab strip (the search bar stands there).
    void PlaceAboveTabs(QWidget* widget);
    // Puts a widget in the views' place, shown only while they are covered (search results).
    void PlaceOverViews(QWidget* widget);
    // Hides every view while covered; uncovered, the selected tab's view shows again.
    void CoverViews(bool covered);
    bool ViewsCovered() const { return viewsCovered_; }

    void ShowStartText();
    void MenuItem6Click(); // Open Comment Bank
    // Opens the bank as Open Comment Bank does once a file is chosen (a bank given on the
    // command line, dropped on the window or chosen from the recent banks).
    void OpenCommentBank(const QString& path);
    void ReloadLastBank(const std::string& storedPath);
    void LoadCommentBank(); // the bank at the shared last bank path
    void ShowCommentBank(const std::string& bytes);

    void TabControl1Change();
    void SetTabIndex(int index);
    int TabIndex() const;
    // A bank's sections are shown (not the start text): their titles, and a section's lines.
    bool CommentsShown() const;
    QStringList SectionTitles() const;
    QStringList SectionLines(int section) const;
    // The keys go to the view of the tab shown.
    void FocusShownView();

    // The section keys: the next or previous tab (step 1 or -1, round from the last to the
    // first), or the tab at an index; a change as a click on the tab makes. The focus then goes
    // to the view shown.
    void StepSection(int step);
    void GoToSection(int index);
    SectionView* VisibleView() const;
    // The name or gender changed: the first view may take its keys now.
    void StudentChanged();

    // A click on a line of the view: the first view's guard, then the comment goes to the
    // report and, with Jump Forward, the next tab is selected.
    void ChooseComment(int view);
    // A line chosen from elsewhere (the search results): its tab is selected as the user would
    // select it, and, when the tab could be, the line is chosen as a click on it chooses it.
    void ChooseCommentAt(int view, int line);

    void RestoreSavedSections(); // after Clear
    void ResetToStart();         // Reset All: no tabs, the start text
    void SetColours(const ColourSet& colours);

    // The ticks of a view's lines whose comments are in the report (see SectionView::SetMarks).
    void SetLineMarks(int view, std::vector<bool> marks);
    void ClearLineMarks();
    int LineCount(int view) const;

    // While a class is open: how many of its reports use a comment line, as the preview and the
    // bank editor say it ("used in 14 of 28"); "" without a class.
    void SetClassUses(std::function<QString(const QString& line)> uses) {
        classUses_ = std::move(uses);
    }
    QString ClassUseText(const QString& line) const {
        return classUses_ ? classUses_(line) : QString();
    }

    // A section's view, SynEdit1 .. SynEdit15 for k = 0 .. 14. The first is made with the
    // area; a hidden one when it is first shown or asked for: fourteen text boxes made at
    // start held up the window's first showing by a millisecond and more. A view not made yet
    // keeps its lines, colours and name here and is given them when made, so it reads and
    // shows as if it had stood all along.
    SectionView* SynEdit(int k) const;
    // The views made so far, in section order.
    std::vector<SectionView*> MadeViews() const;

    TabControl* TabControl1 = nullptr;               // section tabs and their page area
    std::array<QString, kMaxSections> SavedSections; // each view's text at the end of a load

  signals:
    void commentChosen(const QString& commentLine);
    // Delete or Remove from Report on a line: its comment is to come out of the report.
    void commentRemoveAsked(const QString& commentLine);
    // The bank's header, or where to get more comments: its whole text.
    void bankInformationChanged(const QString& information);
    // A bank was read and shown, however it was opened.
    void bankLoaded(const QString& path);

    // A bank was loaded or the tabs removed: the sections' titles and lines changed.
    void sectionsChanged();
    // A section's view came into sight (its tab was chosen, or the search closed over it).
    void viewShown(int view);
    // A view was made (see SynEdit): after the first, when first shown or asked for.
    void viewMade(SectionView* view);

  private:
    // The lines of a view not made yet: joined by LF, with their number.
    struct ViewLines {
        QString joined;
        int count = 0;
    };

    SectionView* MakeView(int k);
    // A view's lines, kept here while it is not made.
    void SetViewLines(int k, QString joined, int count);
    void SetViewText(int k, const QString& text);
    // Names each view (and its tab, for a screen reader) after its section's caption.
    void NameViews();
    void NameView(int k);
    // The selected tab's view, alone, unless the views are covered.
    void ShowView(int index);
    // After a load or Reset All: the first view shown, the views named, the change told.
    void SectionsReplaced();
    // The keys to the view shown, after a section key.
    void FocusView();
    // Choosing the line: the first view's guard, the report, Jump Forward.
    void Choose(int view, const QString& line);

    SharedValues& values_;
    UserPrompts& prompts_;
    CurrentStudent& student_;
    QVBoxLayout* page_ = nullptr;
    QGridLayout* views_ = nullptr;
    Guard guard_;
    std::array<SectionView*, kMaxSections> made_{};
    std::array<ViewLines, kMaxSections> unmadeLines_;
    std::optional<ColourSet> colours_;
    bool viewsCovered_ = false;
    std::function<QString(const QString&)> classUses_;
};

} // namespace quillon
