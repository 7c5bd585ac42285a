/*
 * Shows four No/Yes options and stores them in the shared values when OK is clicked. The
 * constructor makes the groups in one loop, so that a group's number ties together its caption,
 * its pair of radio buttons, its help button and its help text. FormCreate then checks one button
 * of each pair, and BitBtn1Click later reads the pairs back. Cancel writes nothing to the shared
 * values.
 */
#include "settings/options_dialog.h"

#include "widgets/bitbtn.h"
#include "widgets/dialog_look.h"
#include "widgets/user_prompts.h"
#include "common/shared_values.h"

#include <QGroupBox>
#include <QIcon>
#include <QRadioButton>
#include <QToolButton>

namespace quillon {

namespace {

// helpTop is measured from the top of the dialog, like top, because the help button is a child of
// the dialog and not of the group.
struct GroupPlace {
    const char* caption;
    int top;
    int height;
    int helpTop;
};

constexpr GroupPlace kGroups[4] = {
    {QT_TRANSLATE_NOOP("quillon::TForm3", "Single Sex Group ?"), 8, 38, 24},
    {QT_TRANSLATE_NOOP("quillon::TForm3", "Jump Forward after Selection"), 60, 39, 77},
    {QT_TRANSLATE_NOOP("quillon::TForm3", "Add an extra space after full stop"), 121, 41, 140},
    {QT_TRANSLATE_NOOP("quillon::TForm3", "Ask for confirmation on Clear"), 192, 41, 211},
};

} // namespace

// The index is that of the group in kGroups, so the two must keep the same order. Any index other
// than 0, 1 or 2 gives the text about Clear.
QString TForm3::HelpText(int index) {
    switch (index) {
    case 0:
        return tr("If you have a single sex class or group, then the program will preserve the "
                  "gender selected when you press the Clear button.");
    case 1:
        return tr("If selected, the program will jump to the next tab.");
    case 2:
        return tr("When writing the report, the program puts in 1 space after the full stop. If "
                  "you select this option, the program will put 2 spaces after the full stop.");
    default:
        return tr("The program will confirm that you want to clear (delete) the report you have "
                  "created. Select No and it will clear it without confirmation.");
    }
}

TForm3::TForm3(SharedValues& values, const UserOptions& shown, UserPrompts& prompts,
               QWidget* parent)
    : QDialog(parent), values_(values), prompts_(prompts) {
    PrepareFixedDialog(this, QStringLiteral("Form3"), tr("Options"), 320, 352);

    // Holds the addresses of the members, so the loop can set each named pointer by group and by
    // No (0) or Yes (1).
    QRadioButton** pairs[4][2] = {{&RadioButton1, &RadioButton2},
                                  {&RadioButton3, &RadioButton4},
                                  {&RadioButton5, &RadioButton6},
                                  {&RadioButton7, &RadioButton8}};
    // A question mark, which the platform's help picture is not always.
    const QIcon help(QStringLiteral(":/glyphs/help.svg"));
    for (int g = 0; g < 4; ++g) {
        auto* group = new QGroupBox(tr(kGroups[g].caption), this);
        group->setObjectName(QStringLiteral("GroupBox%1").arg(g + 1));
        // A caption wider than the group widens it, up to the help buttons, rather than be cut.
        const int captionWidth = group->fontMetrics().horizontalAdvance(group->title()) + 16;
        // The widest group ends at 46 + 214 = 260, just short of the help buttons at 264. A
        // caption 180 pixels wide asks for 196 and gets it; a short one still gets 185.
        group->setGeometry(46, kGroups[g].top, qBound(185, captionWidth, 214), kGroups[g].height);
        Groups[g] = group;
        // Places inside a group are measured from below its caption.
        const int inside = group->fontMetrics().height();
        for (int k = 0; k < 2; ++k) {
            // Radio buttons with the same parent exclude each other, so making the group the
            // parent keeps the four pairs independent.
            auto* b = new QRadioButton(k == 0 ? tr("No") : tr("Yes"), group);
            // Numbers run across the pairs: the Yes of the third group has g = 2 and k = 1, which
            // gives RadioButton6.
            b->setObjectName(QStringLiteral("RadioButton%1").arg(2 * g + k + 1));
            b->move(k == 0 ? 8 : 110, inside);
            b->resize(b->sizeHint());
            *pairs[g][k] = b;
        }

        auto* speed = new QToolButton(this);
        speed->setObjectName(QStringLiteral("SpeedButton%1").arg(g + 1));
        speed->setIcon(help);
        speed->setAutoRaise(true);
        // A click on help leaves the keyboard focus where it was, and Tab passes these buttons by.
        speed->setFocusPolicy(Qt::NoFocus);
        speed->setGeometry(264, kGroups[g].helpTop, 23, 22);
        speed->setAccessibleName(tr("Help on %1").arg(group->title()));
        speed->setAccessibleDescription(HelpText(g));
        speed->setToolTip(speed->accessibleName());
        SpeedButtons[g] = speed;
        // g is captured by value, so each button keeps its own group's number after the loop has
        // moved on.
        connect(speed, &QToolButton::clicked, this, [this, g] { SpeedButtonClick(g); });
    }

    BitBtn1 = new BitBtn(tr("&OK"), StockIcon(StockGlyph::Ok), BitBtn::Placement::Left, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(46, 288, 75, 30);
    BitBtn1->setDefault(true);
    BitBtn2 =
        new BitBtn(tr("Cancel"), StockIcon(StockGlyph::Cancel), BitBtn::Placement::Left, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(156, 288, 75, 30);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after the loop, since the radio button pointers are null until then.
    FormCreate(shown);
}

void TForm3::FormCreate(const UserOptions& o) {
    (o.singleSexGroup ? RadioButton2 : RadioButton1)->setChecked(true);
    (o.jumpForward ? RadioButton4 : RadioButton3)->setChecked(true);
    (o.ExtraSpaceOn() ? RadioButton6 : RadioButton5)->setChecked(true);
    (o.confirmClear ? RadioButton8 : RadioButton7)->setChecked(true);
}

// Reads only the No button of each pair; that is enough because FormCreate has checked one of the
// two and a click can only switch between them. The extra space option is stored as one of two
// constants rather than as a bool.
void TForm3::BitBtn1Click() {
    UserOptions& o = values_.options;
    o.singleSexGroup = !RadioButton1->isChecked();
    o.jumpForward = !RadioButton3->isChecked();
    o.extraSpace = RadioButton5->isChecked() ? kExtraSpaceOff : kExtraSpaceOn;
    o.confirmClear = !RadioButton7->isChecked();
    accept();
}

void TForm3::SpeedButtonClick(int index) {
    prompts_.Information(this, HelpText(index));
}

} // namespace quillon
