// The class list beside the student panel: the pasted list of "name, gender" lines, its
// buttons, and stepping through the class one student per report.
#pragma once

#include "widgets/guard.h"

#include <QFrame>
#include <QStringList>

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
    // Go, Restart or a Scroll button is about to change the student.
    void studentChanging();
    // Go, Restart or a Scroll button has put the student of a line in the student panel: the
    // line, or -1 when the position holds no name.
    void studentLoaded(int line);

  private:
    // Names and descriptions for screen readers.
    void DescribeForAccessibility();

    UserPrompts& prompts_;
    CurrentStudent& student_;
};

} // namespace quillon
