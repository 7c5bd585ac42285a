// Tools > Edit Comment Bank: the bank's header, its sections and each section's lines, edited in
// place, every change one step of undo; the selected line as it reads for a sample student of
// each gender; and the problems Check Comment Bank finds, shown against their lines as the bank
// is edited, with what the loader would read otherwise. Save writes the bank in its own layout.
#pragma once

#include "bank/bank_history.h"
#include "bankedit/bank_file.h"
#include "compose/preview.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace quillon {

class SpellingService;
class UserPrompts;

class BankEditorWindow : public QDialog {
    Q_OBJECT
  public:
    // sample gives the shortcut words and the sample student's name (its gender is not used);
    // They is previewed when theyOffered.
    BankEditorWindow(BankFile file, SpellingService& spelling, const StudentExpansion& sample,
                     bool theyOffered, UserPrompts& prompts, QWidget* parent = nullptr);

    // With a class open: how many of its reports use a line, said under the preview.
    void SetClassUses(std::function<QString(const QString& line)> uses);

    const BankDocument& Document() const { return history_.Document(); }
    const BankHistory& History() const { return history_; }
    const BankFile& File() const { return file_; }
    bool Modified() const { return history_.Modified(); }

    // ---- The commands, as the buttons and keys run them ----
    void AddSectionClick();    // a new section after the selected one, its title typed in place
    void RenameSectionClick(); // the selected title edited in place
    void RemoveSectionClick();
    void MoveSection(int step);
    void AddLineClick(); // a new line after the selected one, typed in place
    void EditLineClick();
    void DeleteLineClick();
    void MoveLine(int step);
    void SortLinesClick();
    void DuplicateLineClick();
    void UndoClick();
    void RedoClick();
    // False when nothing was saved (the teacher went back).
    bool SaveClick();

    int CurrentSection() const;
    int CurrentLine() const;
    void SelectLine(int section, int line);
    // The problems shown against a line (line -1: the section's title), as shown.
    QStringList ProblemsAt(int section, int line) const;
    // Every problem, as the problem list shows them.
    QStringList AllProblems() const;

    // Closing with changes not saved asks first.
    void done(int result) override;

    QLineEdit* HeaderEdit;
    QListWidget* SectionList;
    QLabel* SectionCount; // how many sections, and how many more the bank may hold
    QPushButton* AddSectionButton;
    QPushButton* RenameSectionButton;
    QPushButton* RemoveSectionButton;
    QPushButton* SectionUpButton;
    QPushButton* SectionDownButton;
    QListWidget* LineList;
    QPushButton* AddLineButton;
    QPushButton* EditLineButton;
    QPushButton* DeleteLineButton;
    QPushButton* LineUpButton;
    QPushButton* LineDownButton;
    QPushButton* SortLinesButton;
    QPushButton* DuplicateLineButton;
    QLabel* LineProblems;      // the problems of the selected line
    QListWidget* ProblemList;  // every problem; choosing one selects its line
    QLineEdit* SampleNameEdit; // the sample student's name
    QLabel* PreviewMale;
    QLabel* PreviewFemale;
    QLabel* PreviewThey;
    QLabel* LineUses; // "used in 14 of 28", with a class open
    QPushButton* UndoButton;
    QPushButton* RedoButton;
    QPushButton* SaveButton;
    QPushButton* CloseButton;

  signals:
    // The bank was written to the file at the path.
    void saved(const QString& path);

  private:
    // A change as one undo step; the window then shows the document as it now is, with the
    // section and line given selected.
    bool Change(const QString& what, const std::function<bool(BankDocument&)>& change,
                int section, int line);
    void ShowDocument(int section, int line);
    // The same once back in the event loop, unless the window has shown a change since.
    void ShowLater(int section, int line);
    // An item opened for typing in place, and the typing taken before another command.
    void StartEditing(QListWidget* list, QListWidgetItem* item);
    void FinishEditing();
    void FillSections(int section);
    void FillLines(int line);
    void SectionItemChanged(QListWidgetItem* item);
    void LineItemChanged(QListWidgetItem* item);
    void EditorClosed();
    void UpdateCommands();
    void UpdatePreview();
    void UpdateLineProblems();
    void CheckBank();
    void ShowProblems();
    void ProblemChosen(QListWidgetItem* item);
    QString TitleShown(int section) const;
    // Text typed in the window, as the file holds it.
    std::string ForFile(const QString& text) const;
    // The button's keys in its tooltip and, when bound here, anywhere in the window.
    void AddKey(QPushButton* button, const QList<QKeySequence>& keys, bool bind = true);
    QAction* AddWidgetKey(QWidget* widget, const QKeySequence& key,
                          const std::function<void()>& run);

    BankHistory history_;
    BankFile file_;
    SpellingService& spelling_;
    StudentExpansion sample_;
    std::function<QString(const QString&)> uses_;
    QLabel* lineUsesCaption_ = nullptr;
    bool theyOffered_;
    UserPrompts& prompts_;
    bool filling_ = false;
    // A line or section being typed in place that is not in the bank yet.
    bool addingLine_ = false;
    bool addingSection_ = false;
    // An item of the list is open for typing in place.
    bool editingLine_ = false;
    bool editingSection_ = false;
    int shown_ = 0; // how many times the document was shown
    // Problems by section and line (-1 for the title); those of no line.
    std::map<std::pair<int, int>, QStringList> problems_;
    QStringList otherProblems_;
    QList<std::pair<int, int>> problemPlaces_; // of the rows of the problem list
};

} // namespace quillon
