// options_dialog: TForm3, the "Options" dialog.
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QRadioButton;
class QToolButton;

namespace quillon {

class BitBtn;
struct SharedValues;
struct UserOptions;
class UserPrompts;

// "Options": a No/Yes pair for each of the four options, each with a button that explains it.
// The pairs are set once, at creation, from the options given (those read at start, however
// late the dialog is made), and afterwards keep what the user left in them.
class TForm3 : public QDialog {
    Q_OBJECT
  public:
    TForm3(SharedValues& values, const UserOptions& shown, UserPrompts& prompts, QWidget* parent);

    // GroupBox1 .. GroupBox4: single sex group, jump forward, extra space, confirm clear.
    std::array<QGroupBox*, 4> Groups{};
    QRadioButton* RadioButton1 = nullptr;       // single sex group: No
    QRadioButton* RadioButton2 = nullptr;       //                   Yes
    QRadioButton* RadioButton3 = nullptr;       // jump forward: No
    QRadioButton* RadioButton4 = nullptr;       //               Yes
    QRadioButton* RadioButton5 = nullptr;       // extra space: No
    QRadioButton* RadioButton6 = nullptr;       //              Yes
    QRadioButton* RadioButton7 = nullptr;       // confirm clear: No
    QRadioButton* RadioButton8 = nullptr;       //                Yes
    std::array<QToolButton*, 4> SpeedButtons{}; // SpeedButton1 .. SpeedButton4, the help buttons
    BitBtn* BitBtn1 = nullptr;                  // OK
    BitBtn* BitBtn2 = nullptr;                  // Cancel

    // The help texts of SpeedButton1 .. SpeedButton4.
    static QString HelpText(int index);

    void FormCreate(const UserOptions& shown);
    void BitBtn1Click();
    void SpeedButtonClick(int index); // SpeedButton1Click .. SpeedButton4Click

  private:
    SharedValues& values_;
    UserPrompts& prompts_;
};

} // namespace quillon
