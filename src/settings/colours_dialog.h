// colours_dialog: TForm4, the "Colour Changer" dialog for the views' and the report box's colours.
#pragma once

#include "common/types.h"

#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QFrame>

#include <array>

class QLabel;

namespace quillon {

class BitBtn;
struct SharedValues;
class UserPrompts;

// A plain panel filled with a colour that reports clicks. It holds the colour number itself,
// so a number outside the usual range survives a round trip through the dialog.
class ColourSwatch : public QFrame {
    Q_OBJECT
  public:
    explicit ColourSwatch(QWidget* parent);
    ColourNumber Colour() const { return colour_; }
    void SetColour(ColourNumber colour);

  signals:
    void Clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    ColourNumber colour_ = 0;
};

// A drop-down list of the twenty named colours, each with a sample. A colour that is none of
// them is shown as an extra "Custom" entry at the end, so confirming the dialog keeps it; it
// goes when the program sets a named colour.
class ColourList : public QComboBox {
    Q_OBJECT
  public:
    explicit ColourList(QWidget* parent);
    ColourNumber Colour() const;
    void SetColour(ColourNumber colour);

    static constexpr int kNamedColours = 20;
};

// "Colour Changer": two swatches with their pickers and two colour lists. The controls are
// set once, at creation, from the colours given (those read at start, however late the dialog
// is made), and afterwards keep what they showed when the dialog closed.
class TForm4 : public QDialog {
    Q_OBJECT
  public:
    TForm4(SharedValues& values, const ColourSet& shown, UserPrompts& prompts, QWidget* parent);

    std::array<QLabel*, 4> Captions{}; // Label1 .. Label4
    ColourSwatch* Panel1 = nullptr;    // comment bank background
    ColourList* ColorBox1 = nullptr;   // comment bank text
    ColourSwatch* Panel3 = nullptr;    // report box background
    ColourList* ColorBox2 = nullptr;   // report box comments
    BitBtn* BitBtn1 = nullptr;         // OK
    BitBtn* BitBtn3 = nullptr;         // Default
    BitBtn* BitBtn2 = nullptr;         // Cancel

    void FormCreate(const ColourSet& shown);
    void Panel1Click();
    void Panel3Click();
    void BitBtn1Click();
    void BitBtn3Click();

  private:
    void ShowColours(const ColourSet& colours);

    SharedValues& values_;
    UserPrompts& prompts_;
    // Each picker opens where it was last confirmed, black the first time.
    QColor ColorDialog1 = Qt::black;
    QColor ColorDialog3 = Qt::black;
};

} // namespace quillon
