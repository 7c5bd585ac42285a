/*
 * Builds the dialog in which the male and female words for the five shortcut characters are
 * changed. The constructor places the controls, connects them and then has FormCreate fill the
 * boxes and lock them. The radio buttons only lock, unlock or refill the boxes; the shared values
 * change when OK is clicked and at no other time. SetBox remembers the bytes and the text of each
 * filling, and the OK handler compares against them to decide which bytes to store.
 */
#include "settings/shortcut_words_dialog.h"

#include "widgets/bitbtn.h"
#include "widgets/dialog_look.h"
#include "widgets/readable_colour.h"
#include "bank/bank_text.h"
#include "widgets/single_line.h"
#include "common/shared_values.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace quillon {

namespace {

// One entry for each row, in the order of kShortcutChars; the boxes take their height from the
// same table, so moving a row's character moves its boxes too.
constexpr int kRowTops[5] = {41, 80, 114, 160, 197};
constexpr int kRowLefts[5] = {37, 38, 38, 37, 37};
constexpr int kMaleLeft = 104;
constexpr int kFemaleLeft = 255;

} // namespace

TForm2::TForm2(SharedValues& values, const ShortcutTable& shown, QWidget* parent)
    : QDialog(parent), values_(values) {
    PrepareFixedDialog(this, QStringLiteral("Form2"), tr("Change Shortcuts"), 392, 378);

    Label6 = new QLabel(tr("Male"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->move(kMaleLeft, 17);
    Label7 = new QLabel(tr("Female"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->move(kFemaleLeft, 17);

    QFont rowFont(QStringLiteral("Arial"));
    // Sized in pixels, as the fixed positions are, so the characters keep to their rows whatever
    // the screen's resolution.
    rowFont.setPixelSize(24);
    rowFont.setBold(true);
    const int rowHeight = QFontMetrics(rowFont).height();
    constexpr int kEditHeight = 23;
    for (int row = 0; row < 5; ++row) {
        auto* label = new QLabel(QString(QLatin1Char(kShortcutChars[row])), this);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        label->setFont(rowFont);
        SetAccentText(label, Qt::red);
        label->setGeometry(kRowLefts[row], kRowTops[row], 30, rowHeight);
        RowLabels[row] = label;
        // Each box sits level with the middle of its row's character.
        const int top = kRowTops[row] + (rowHeight - kEditHeight) / 2;
        for (int column = 0; column < 2; ++column) {
            // Male words take the even places and female words the odd ones: row 2, column 1 gives
            // index 5, named Edit6. The shortcut table's words are read and written by the same
            // index, so the two orders must stay alike.
            const int index = 2 * row + column;
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("Edit%1").arg(index + 1));
            edit->setGeometry(column == 0 ? kMaleLeft : kFemaleLeft, top, 80, kEditHeight);
            KeepOnOneLine(edit); // each word is one line of the settings file
            Edits[index] = edit;
        }
    }

    GroupBox1 = new QGroupBox(tr("Do you want to change the Shortcuts ?"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(43, 255, 299, 49);
    // Places inside the group are measured from below its caption.
    const int inside = GroupBox1->fontMetrics().height();
    auto radio = [this, inside](const char* name, const QString& caption, int left) {
        auto* b = new QRadioButton(caption, GroupBox1);
        b->setObjectName(QString::fromLatin1(name));
        b->move(left, inside + 4);
        // No layout manages the group, so each button is given the size its caption needs.
        b->resize(b->sizeHint());
        return b;
    };
    RadioButton1 = radio("RadioButton1", tr("No"), 14);
    RadioButton2 = radio("RadioButton2", tr("Yes"), 107);
    RadioButton3 = radio("RadioButton3", tr("Reset to Original"), 179);
    // Set before the signals are connected, so no handler runs yet; FormCreate locks the boxes to
    // match this choice.
    RadioButton1->setChecked(true);

    BitBtn3 = new BitBtn(tr("&OK"), StockIcon(StockGlyph::Ok), BitBtn::Placement::Left, this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(64, 332, 75, 30);
    BitBtn3->setDefault(true);
    BitBtn2 =
        new BitBtn(tr("Cancel"), StockIcon(StockGlyph::Cancel), BitBtn::Placement::Left, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(227, 332, 75, 30);

    QList<QWidget*> order;
    for (QLineEdit* edit : Edits)
        order << edit;
    // Only the first radio button is put in the chain; the arrow keys move between the buttons of
    // a group.
    order << RadioButton1 << BitBtn3 << BitBtn2;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // A change of choice emits toggled twice, once for the button going off and once for the one
    // coming on. Testing for on makes just the newly chosen button's handler run.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1Change();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2Change();
    });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton3Change();
    });
    // Each word box says which character and which gender it is for.
    for (int row = 0; row < 5; ++row) {
        const QString character(QLatin1Char(kShortcutChars[row]));
        Edits[2 * row]->setAccessibleName(tr("Male word for %1").arg(character));
        Edits[2 * row + 1]->setAccessibleName(tr("Female word for %1").arg(character));
    }

    connect(BitBtn3, &QPushButton::clicked, this, &TForm2::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because it fills and locks the boxes, which must all exist by then.
    FormCreate(shown);
}

void TForm2::FormCreate(const ShortcutTable& shown) {
    for (std::size_t i = 0; i < Edits.size(); ++i)
        SetBox(i, shown.words[i]);
    EnableBoxes(false);
}

// Both halves of the record are renewed together, so after a reset the boxes are compared with the
// default words and no longer with those shown at first.
void TForm2::SetBox(std::size_t index, const std::string& word) {
    filledWords_[index] = word;
    Edits[index]->setText(DecodeBankText(word));
    // What the box holds, which a box may have cut short.
    filledTexts_[index] = Edits[index]->text();
}

void TForm2::EnableBoxes(bool enabled) {
    for (QLineEdit* edit : Edits)
        edit->setEnabled(enabled);
}

// Going back to No undoes nothing: words typed or reset before stay in the locked boxes, and OK
// stores them.
void TForm2::RadioButton1Change() {
    EnableBoxes(false);
}

void TForm2::RadioButton2Change() {
    EnableBoxes(true);
}

// Replaces whatever was typed, but the shared table keeps its words until OK, so Cancel still
// leaves it alone.
void TForm2::RadioButton3Change() {
    const ShortcutTable defaults = ShortcutTable::Defaults();
    for (std::size_t i = 0; i < Edits.size(); ++i)
        SetBox(i, defaults.words[i]);
    EnableBoxes(false);
}

void TForm2::BitBtn3Click() {
    // Every box is written, whatever the choice and whether the boxes are enabled.
    for (std::size_t i = 0; i < Edits.size(); ++i) {
        const QString text = Edits[i]->text();
        // A box whose text matches its filling gives back the remembered bytes, even if it was
        // edited and then restored; encoding the text again could change bytes that were not
        // UTF-8. Any other text is stored as UTF-8, and an emptied box stores an empty word.
        values_.shortcuts.words[i] =
            text == filledTexts_[i] ? filledWords_[i] : text.toUtf8().toStdString();
    }
    accept();
}

} // namespace quillon
