// update_dialog: Tupdate1, the "Upgrade Information" window.
#pragma once

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;

namespace quillon {

class BitBtn;
class UserPrompts;

// "Upgrade Information": shows the version and sends the user to the update page; the page
// itself tells whether there is a newer one.
class Tupdate1 : public QDialog {
    Q_OBJECT
  public:
    Tupdate1(UserPrompts& prompts, QWidget* parent);

    QGroupBox* GroupBox1 = nullptr;
    QFrame* Panel1 = nullptr;      // version frame
    QLabel* Label1 = nullptr;      // "Your Version Number is "
    QLabel* StaticText1 = nullptr; // the version number
    BitBtn* BitBtn1 = nullptr;     // OK: open the update page
    BitBtn* BitBtn2 = nullptr;     // Cancel

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    UserPrompts& prompts_;
};

} // namespace quillon
