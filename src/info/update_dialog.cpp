/*
 * Shows the program's version and offers to open the update page; no versions are compared here.
 * The constructor places the widgets and connects the buttons, and showEvent has FormShow fill in
 * the version. OK passes the address to the UserPrompts object, held by reference and so needed
 * for as long as the dialog lives, while Cancel just closes.
 */
#include "info/update_dialog.h"

#include "widgets/bitbtn.h"
#include "widgets/dialog_look.h"
#include "widgets/readable_colour.h"
#include "widgets/user_prompts.h"
#include "info/web_addresses.h"

#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QUrl>

namespace quillon {

Tupdate1::Tupdate1(UserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    PrepareFixedDialog(this, QStringLiteral("update1"), tr("Upgrade Information"), 333, 271);

    GroupBox1 = new QGroupBox(tr("Do you want to see if there is an Upgrade available?"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(40, 16, 280, 169);
    // Places inside the group are measured from below its caption.
    const int inside = GroupBox1->fontMetrics().height();

    Panel1 = new QFrame(GroupBox1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    // Measured inside the group box: a caption font 15 pixels high puts the frame at 23 and its
    // lower edge at 121, within the group's height of 169.
    Panel1->setGeometry(6, inside + 8, 264, 98);

    Label1 = new QLabel(tr("Your Version Number is "), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(70, 16);

    StaticText1 = new QLabel(Panel1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont number;
    number.setFamilies({QStringLiteral("Perpetua"), QStringLiteral("Liberation Serif")});
    number.setStyleHint(QFont::Serif);
    number.setPixelSize(16);
    number.setBold(true);
    StaticText1->setFont(number);
    SetAccentText(StaticText1, Qt::red);
    // These places are relative to Panel1, the parent, not to the dialog.
    StaticText1->setGeometry(23, 48, 217, 32);

    BitBtn1 = new BitBtn(tr("&OK"), StockIcon(StockGlyph::Ok), BitBtn::Placement::Left, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(48, 216, 75, 30);
    BitBtn1->setDefault(true);
    BitBtn2 =
        new BitBtn(tr("Cancel"), StockIcon(StockGlyph::Cancel), BitBtn::Placement::Left, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(200, 216, 75, 30);

    connect(BitBtn1, &QPushButton::clicked, this, &Tupdate1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tupdate1::BitBtn2Click);
}

void Tupdate1::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void Tupdate1::FormShow() {
    StaticText1->setText(VersionText());
}

// The dialog closes as accepted straight after the request, without looking at whether a browser
// opened.
void Tupdate1::BitBtn1Click() {
    prompts_.OpenUrl(QUrl(UpdatePageAddress()));
    accept();
}

void Tupdate1::BitBtn2Click() {
    reject();
}

} // namespace quillon
