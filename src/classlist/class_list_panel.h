// The class list beside the student panel: the pasted list of "name, gender" lines, its
// buttons, and stepping through the class one student per report.
#pragma once

#include "common/guard.h"

#include <QFrame>
#include <QStringList>

#include <functional>

class QPlainTextEdit;

namespace quillon {

class BitBtn;
class CurrentStudent;
class UserPrompts;

class ClassListPanel : public QFrame {
    Q_OBJECT
  public:
    ClassListPanel(UserPrompts& prompts, CurrentStudent& student, Guard guard, QWidget* parent);

    void MenuItem18Click(); // Scroll Names: show the panel
    void BitBtn7Click();    // Hide
    void BitBtn6Click();    // Go: the student at the current position
    void BitBtn5Click();    // Restart
    void BitBtn9Click();    // next student
    void BitBtn11Click();   // previous student
    void BitBtn8Click();    // clear the list
    // After Copy to Clipboard: the next line, whatever the name box holds.
    void StepOn() { ++NamePosition; }
    // The names of the list's lines, as written there.
    QStringList Names() const;
    // The list's lines as the buttons step through them: line n is the one Go reads at
    // NamePosition n. A soft line break typed or pasted into the list becomes a real one, so
    // what the box shows as a line is always one.
    QStringList Lines() const;
    // A text as one line of the list: every line or paragraph break in it becomes a blank.
    static QString OneLine(QString text);
    // Asked before Go, Restart or a Scroll button leaves the student in the student panel;
    // false keeps them (their report could not be saved).
    void SetLeaveCheck(std::function<bool()> check) { leaveCheck_ = std::move(check); }
    // Asked before the list's Clear empties it; false keeps the list.
    void SetClearCheck(std::function<bool()> check) { clearCheck_ = std::move(check); }
    // The list's whole text, for keeping it between runs.
    QString ListText() const;
    // The window fills the list (a class opened, an import, the list kept from the last run):
    // undoably or not. With a caret position, the caret goes back there.
    void SetListText(const QString& text, bool undoably, int caret = -1);
    int Caret() const;
    // Shows the panel as it stands: the position and the focus stay.
    void ShowList();
    // Go at this line, as Class Reports chooses a student.
    void GoToLine(int line);
    // Marks the line of the student being written for, without touching the list's text; -1
    // for none.
    void MarkLine(int line);
    int MarkedLine() const { return markedLine_; }

    QFrame* Panel6 = nullptr;        // holder of the class list box
    QPlainTextEdit* Memo3 = nullptr; // class list
    BitBtn* BitBtn7 = nullptr;       // Hide
    BitBtn* BitBtn6 = nullptr;       // Go
    BitBtn* BitBtn5 = nullptr;       // Restart
    BitBtn* BitBtn8 = nullptr;       // Clear the class list
    BitBtn* BitBtn9 = nullptr;       // Scroll down (next student)
    BitBtn* BitBtn11 = nullptr;      // Scroll up (previous student)
    int NamePosition = 0;            // class list line index

  signals:
    // The list's text changed: typed, pasted, cleared or filled.
    void listEdited();
    // Go, Restart or a Scroll button is about to change the student.
    void studentChanging();
    // Go, Restart or a Scroll button has put the student of a line in the student panel: the
    // line, or -1 when the position holds no name.
    void studentLoaded(int line);

  private:
    // Names and descriptions for screen readers.
    void DescribeForAccessibility();
    // Go without asking to leave: the student at NamePosition.
    void Load();
    bool MayLeave() const { return !leaveCheck_ || leaveCheck_(); }
    // Soft line breaks in what was just typed or pasted become line breaks.
    void MakeLineBreaksReal();

    std::function<bool()> leaveCheck_;
    std::function<bool()> clearCheck_;
    int markedLine_ = -1;

    UserPrompts& prompts_;
    CurrentStudent& student_;
};

} // namespace quillon
