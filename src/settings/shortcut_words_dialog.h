// shortcut_words_dialog: TForm2, the "Change Shortcuts" dialog that edits the shortcut words.
#pragma once

#include <QDialog>

#include <QString>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quillon {

class BitBtn;
struct SharedValues;
struct ShortcutTable;

// "Change Shortcuts": the male and female word of each shortcut character. The boxes are
// filled once, at creation, with the words given (those read at start, however late the dialog
// is made), and afterwards keep what the user left in them.
class TForm2 : public QDialog {
    Q_OBJECT
  public:
    TForm2(SharedValues& values, const ShortcutTable& shown, QWidget* parent);

    QLabel* Label6 = nullptr;           // "Male"
    QLabel* Label7 = nullptr;           // "Female"
    std::array<QLabel*, 5> RowLabels{}; // Label1 .. Label5: ~ ^ * < >
    std::array<QLineEdit*, 10> Edits{}; // Edit1 .. Edit10, male then female, row by row
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // No
    QRadioButton* RadioButton2 = nullptr; // Yes
    QRadioButton* RadioButton3 = nullptr; // Reset to Original
    BitBtn* BitBtn3 = nullptr;            // OK
    BitBtn* BitBtn2 = nullptr;            // Cancel

    void FormCreate(const ShortcutTable& shown);
    void RadioButton1Change();
    void RadioButton2Change();
    void RadioButton3Change();
    void BitBtn3Click();

  private:
    void EnableBoxes(bool enabled);
    // Shows the word's bytes, decoded as bank lines are, and remembers them.
    void SetBox(std::size_t index, const std::string& word);

    // The bytes each box was filled with and the text that showed them: a box still showing
    // that text gives its bytes back unchanged, even when they are not UTF-8.
    std::array<std::string, 10> filledWords_;
    std::array<QString, 10> filledTexts_;

    SharedValues& values_;
};

} // namespace quillon
