/*
 * Builds the About box at fixed positions and opens the web page its link stands for. The
 * constructor makes the child widgets with the version and notice lines empty; FormActivate fills
 * those two on each showing and each activation of the window. A click on the link runs from
 * LinkLabel through Label4Click to the UserPrompts object, which must outlive the box because only
 * a reference is kept.
 */
#include "info/about_box.h"

#include "widgets/bitbtn.h"
#include "widgets/dialog_look.h"
#include "widgets/readable_colour.h"
#include "widgets/user_prompts.h"
#include "info/web_addresses.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QMouseEvent>
#include <QUrl>

namespace quillon {

// position() is in the label's own coordinates, so a press that is dragged off the label before
// release does nothing. The signal goes out before QLabel handles the event, so a slot connected
// directly must not delete the label.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QLabel::mouseReleaseEvent(event);
}

namespace {

// Plain text keeps QLabel from guessing: a text such as "<b>" shows as typed instead of being
// taken for markup.
QLabel* PlainLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TAboutbox::TAboutbox(UserPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
    PrepareFixedDialog(this, QStringLiteral("Aboutbox"), tr("About this Program"), 320, 240);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setGeometry(9, 8, 296, 128);

    Label1 = PlainLabel("Label1", tr("Quillon"), this);
    Label1->move(33, 27);
    Label2 = PlainLabel("Label2", QString(), this);
    Label2->setGeometry(33, 68, 155, 20);
    Label3 = PlainLabel("Label3", QString(), this);
    Label3->setGeometry(33, 107, 155, 20);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(192, 27, 104, 101);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(ProgramDrawing().pixmap(QSize(101, 101)));

    // The link names the home page; the page it opens is the comments page.
    Label4 = new LinkLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setTextFormat(Qt::PlainText);
    Label4->setText(tr("More comments at ") + HomePageAddress());
    QFont link;
    link.setFamilies({QStringLiteral("Cambria"), QStringLiteral("Liberation Serif")});
    link.setStyleHint(QFont::Serif);
    link.setPixelSize(13);
    link.setBold(true);
    link.setUnderline(true);
    Label4->setFont(link);
    SetAccentText(Label4, Qt::blue);
    Label4->setAccessibleDescription(tr("Opens the page of more comments in the web browser."));
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setGeometry(16, 152, 280, 16);
    // A long site address goes on to a second line, in the room above the OK button.
    if (Label4->fontMetrics().horizontalAdvance(Label4->text()) > Label4->width()) {
        // The width is measured after the bold 13-pixel font is set. Wrapped, the label runs from
        // 150 to 150 + 32 = 182, just short of the button's top at 184.
        Label4->setWordWrap(true);
        Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label4->setGeometry(16, 150, 280, 32);
    }

    BitBtn1 = new BitBtn(tr("&OK"), StockIcon(StockGlyph::Ok), BitBtn::Placement::Left, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(120, 184, 75, 30);
    BitBtn1->setDefault(true);

    connect(Label4, &LinkLabel::Clicked, this, &TAboutbox::Label4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

bool TAboutbox::event(QEvent* e) {
    // Opening the box can run FormActivate twice, here and in showEvent; it only sets the same two
    // texts, so repeats do no harm.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TAboutbox::showEvent(QShowEvent* e) {
    // Also on showing, so the lines are there even where the window never becomes active.
    FormActivate();
    QDialog::showEvent(e);
}

void TAboutbox::FormActivate() {
    Label2->setText(tr("Version : ") + VersionText());
    Label3->setText(RightsNotice());
}

void TAboutbox::Label4Click() {
    prompts_.OpenUrl(QUrl(CommentsPageAddress()));
}

} // namespace quillon
