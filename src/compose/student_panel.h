// The student panel beside the sections: the student's name and gender, and the key box that
// shows what the shortcut characters stand for, with User Defined to change them.
#pragma once

#include "common/current_student.h"
#include "common/guard.h"

#include <QFrame>

class QButtonGroup;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quillon {

class BitBtn;
struct SharedValues;
class UserPrompts;

class StudentPanel : public QFrame, public CurrentStudent {
    Q_OBJECT
  public:
    StudentPanel(SharedValues& values, UserPrompts& prompts, Guard guard, QWidget* parent);

    // The shortcut words dialog, made after the window.
    void SetShortcutDialog(QDialog* dialog) { shortcutDialog_ = dialog; }

    QString Name() const override;
    Gender CurrentGender() const override;
    void SetName(const QString& name) override;
    void SetGender(Gender gender) override;
    bool TheyOffered() const override;
    // Shows or hides the third gender button, They; hidden, it is never left chosen.
    void SetTheyOffered(bool offered);
    // The name goes; the gender too unless the class is all one sex.
    void ClearStudent();

    void Edit1Exit(); // tidies the name as the focus leaves it
    void FillKeyLines();
    void BitBtn4Click(); // User Defined

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;           // student's name
    QGroupBox* GroupBox1 = nullptr;       // gender
    QRadioButton* RadioButton1 = nullptr; // Male
    QRadioButton* RadioButton2 = nullptr; // Female
    QRadioButton* RadioButton3 = nullptr; // They, shown only while they/them is offered
    QButtonGroup* GenderGroup = nullptr;
    QGroupBox* GroupBox3 = nullptr; // key box
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    BitBtn* BitBtn10 = nullptr; // User Defined

  signals:
    // The name or the gender changed, typed, chosen or set by the program.
    void studentEdited();
    // User Defined closed: the shortcut words may have changed.
    void shortcutWordsChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Names and descriptions for screen readers.
    void DescribeForAccessibility();

    SharedValues& values_;
    UserPrompts& prompts_;
    QDialog* shortcutDialog_ = nullptr;
    bool theyOffered_ = false;
};

} // namespace quillon
