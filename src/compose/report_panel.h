// The report panel: the report box and its counts and bank information below it, and the
// report's buttons in the student column (New Paragraph, Copy to Clipboard, Clear, and Save as
// with the report log it appends to).
#pragma once

#include "common/guard.h"
#include "common/types.h"
#include "compose/comment_use.h"
#include "compose/length_status.h"
#include "compose/preview.h"

#include <QFont>
#include <QFrame>
#include <QString>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QStatusBar;

namespace quillon {

class BitBtn;
class CurrentStudent;
struct ReportFontSettings;
struct SharedValues;
class UserPrompts;

// What the bank information panel says until a bank is loaded, and its tooltip.
inline constexpr const char* kNewHere = "New here? See Help > Keyboard and File > New Class.";
inline constexpr const char* kNewHereMore =
    "Help > Keyboard lists every key (F8 shows the class's reports).\n"
    "File > New Class makes a class file that keeps each student's report;\n"
    "File > Export Class Reports saves them all in one file.";

class ReportPanel : public QFrame {
    Q_OBJECT
  public:
    ReportPanel(SharedValues& values, UserPrompts& prompts, CurrentStudent& student, Guard guard,
                QWidget* parent);

    // The frame of the report's buttons, which the window places in the student column.
    QFrame* Buttons() const { return buttons_; }
    // A bar shown above the report box (a save that failed), across the box's width.
    void PlaceAboveReport(QWidget* bar);
    // A widget kept at the right of the status bar (the class's progress).
    void AddStatusWidget(QWidget* widget);
    void ShowStatusMessage(const QString& text, int milliseconds);
    // The report box itself, for the features that mark and correct its words (spelling).
    QPlainTextEdit* ReportBox() const { return Memo1; }

    // ---- The report as a whole, for those who keep it (class files, drafts) ----
    QString ReportText() const;
    // A student's saved report comes into the box: not an undo step, and the box's undo
    // history starts again, so Ctrl+Z never brings back another student's text.
    void LoadReport(const QString& text);
    // The whole report replaced as one edit that Ctrl+Z takes back (a restored draft).
    void ReplaceReport(const QString& text);
    // A report that could not be read is not open to be typed over.
    void SetReportEditable(bool editable);
    // Whether the class list is shown: Clear then asks nothing.
    void SetClassListShown(std::function<bool()> shown) { classListShown_ = std::move(shown); }

    // ---- Composing aids ----
    // What ~, ^ and * become for a student who uses they/them.
    void SetTheyWords(const TheyWords& words) { theyWords_ = words; }
    // A limit of 0 or less is none: the counts read as they always have.
    void SetLengthLimit(int limit, LengthUnit unit);
    // Asked before anything of Copy to Clipboard happens, in the order added; the first to say
    // false leaves everything as it was, and the later ones are not asked.
    void AddCopyCheck(std::function<bool()> check) { copyChecks_.push_back(std::move(check)); }
    // The student and the report's end as a comment added now would read them.
    StudentExpansion Expansion() const;

    // A comment line chosen in a section view, expanded for the student and appended.
    void AddComment(const QString& commentLine);
    // The comment of a section line taken out of the report, where it still stands as it was
    // added (its last place), with the spaces that joined it: one edit that Ctrl+Z takes back.
    // False, with a word in the status bar, when it is not there.
    bool RemoveComment(const QString& commentLine);
    // Who the comments of the report are for, as the marks of the section views read it.
    CommentReader Reader() const;
    void AppendToReport(const QString& text);
    void Memo1Change();
    void UpdateCounts();
    void SetBankInformation(const QString& information);
    void BitBtn3Click(); // New Paragraph
    void BitBtn2Click(); // Copy to Clipboard
    void BitBtn1Click(); // Clear
    void CheckBox1Change();
    void MenuItem2Click(); // Font
    void ClearReport();

    // The report font: as the settings file stores it, and back.
    void ApplyStoredFont(const ReportFontSettings& stored);
    ReportFontSettings StoredFont() const;
    // What Reset All puts back: the font as start-up left it.
    void KeepStartFont();
    void RestoreStartFont();
    void SetColours(const ColourSet& colours);

    QPlainTextEdit* Memo1 = nullptr; // report box
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> StatusPanels{}; // characters, words, bank information
    BitBtn* BitBtn3 = nullptr;             // New Paragraph
    BitBtn* BitBtn2 = nullptr;             // Copy to Clipboard
    BitBtn* BitBtn1 = nullptr;             // Clear
    QFrame* Panel5 = nullptr;              // save-as frame
    QCheckBox* CheckBox1 = nullptr;        // Save as ...
    QString ReportLogPath;
    // Where the save dialog of "Save as ..." opens: the report log used last, when known.
    QString LastReportLogPath;
    QString BankInformation; // the bank information panel's whole text

  signals:
    // Copy to Clipboard finished (the report is on the clipboard and in the log when ticked).
    void copied();
    // Clear emptied the report: the student and the sections start again too.
    void cleared();
    // "Save as ..." was given a report log.
    void reportLogChosen(const QString& path);
    // The report's text changed: typed, chosen, cleared or loaded.
    void reportChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Names and descriptions for screen readers.
    void DescribeForAccessibility();
    // Whether the report is empty, and its last character as the expansion reads it.
    std::pair<bool, char> ReportEnd() const;
    // A count panel showing a limit is made wide enough for its text.
    void FitCountPanels();
    // The copy checks, then the length limit's question; false when the teacher goes back.
    bool ConfirmCopy();

    SharedValues& values_;
    UserPrompts& prompts_;
    CurrentStudent& student_;
    QFrame* buttons_ = nullptr;
    std::function<bool()> classListShown_;
    ColourNumber fontColour_ = 0; // the report font's own colour (settings line 19)
    QFont startFont_;
    ColourNumber startFontColour_ = 0;
    // The font's size in points, kept as the font changes: at the very end, when the display is
    // gone, the font system can no longer be asked.
    int fontPoints_ = 0;
    TheyWords theyWords_;
    int lengthLimit_ = 0;
    LengthUnit lengthUnit_ = LengthUnit::Characters;
    bool lengthShown_ = false; // the panels have shown a limit since the start
    std::vector<std::function<bool()>> copyChecks_;
};

} // namespace quillon
