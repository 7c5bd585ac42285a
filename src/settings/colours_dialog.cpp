/*
 * Lets the user change four colours, two through swatches that open a colour picker and two
 * through drop-down lists, and puts them into the shared values. Each control holds its colour as
 * one number, which is turned into a QColor for painting. The constructor builds the controls,
 * connects them and fills them last. From then on the user's choices live in the controls alone,
 * until OK copies all four into the shared values or Default overwrites those with a fresh
 * ColourSet. Cancel leaves the shared values as they were.
 */
#include "settings/colours_dialog.h"

#include "widgets/bitbtn.h"
#include "widgets/colour.h"
#include "widgets/dialog_look.h"
#include "widgets/user_prompts.h"
#include "common/shared_values.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace quillon {

namespace {

struct NamedColour {
    const char* name;
    int red, green, blue;
};

// A row's position here is also its index in the drop-down list, which leaves index kNamedColours
// free for the extra entry. The translation context has to stay the class name, because tr() in
// the ColourList constructor looks the names up under it. Adding or removing a row means changing
// kNamedColours too: with too many rows this does not compile, with too few the last ones have a
// null name.
constexpr NamedColour kNamed[ColourList::kNamedColours] = {
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Black"), 0, 0, 0},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Maroon"), 128, 0, 0},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Green"), 0, 128, 0},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Olive"), 128, 128, 0},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Navy"), 0, 0, 128},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Purple"), 128, 0, 128},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Teal"), 0, 128, 128},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Gray"), 128, 128, 128},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Silver"), 192, 192, 192},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Red"), 255, 0, 0},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Lime"), 0, 255, 0},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Yellow"), 255, 255, 0},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Blue"), 0, 0, 255},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Fuchsia"), 255, 0, 255},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Aqua"), 0, 255, 255},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "White"), 255, 255, 255},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Money Green"), 192, 220, 192},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Sky Blue"), 166, 202, 240},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Cream"), 255, 251, 240},
    {QT_TRANSLATE_NOOP("quillon::ColourList", "Medium Gray"), 160, 160, 164},
};

QIcon Sample(ColourNumber colour) {
    QPixmap pm(12, 12);
    pm.fill(ToQColor(colour));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // An outline drawn with a one-pixel pen reaches one pixel past the width and height given, so
    // 11 by 11 frames the whole 12 by 12 picture.
    p.drawRect(0, 0, 11, 11);
    return QIcon(pm);
}

} // namespace

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent) {
    // Without this the palette's Window colour, which is what SetColour changes, would not be
    // painted.
    setAutoFillBackground(true);
    // A thin line, so a swatch as pale as the window still shows its edge.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // colour_ is 0 already, but the palette does not show it yet.
    SetColour(0);
}

void ColourSwatch::SetColour(ColourNumber colour) {
    colour_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(colour));
    setPalette(p);
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the position test lets the user call off a click by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QFrame::mouseReleaseEvent(event);
}

ColourList::ColourList(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(12, 12));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const NamedColour& c : kNamed) {
        // Red is the lowest byte and blue the highest: Sky Blue (166, 202, 240) gives 166 + 51712
        // + 15728640 = 15780518.
        const ColourNumber n = c.red + 256 * c.green + 65536 * static_cast<ColourNumber>(c.blue);
        addItem(Sample(n), tr(c.name), QVariant::fromValue<qlonglong>(n));
    }
}

// With nothing selected there is no data to read, and the result is 0, the same number as Black.
ColourNumber ColourList::Colour() const {
    return currentIndex() < 0 ? 0 : currentData().toLongLong();
}

// Looks for an entry with exactly this number: 15780518 selects Sky Blue, while 15780519 matches
// nothing and goes into the extra entry at index 20. The list therefore has either 20 or 21
// entries.
void ColourList::SetColour(ColourNumber colour) {
    for (int i = 0; i < kNamedColours; ++i) {
        if (itemData(i).toLongLong() == colour) {
            // The selection moves before the extra entry is removed, so the entry taken away is
            // not the current one.
            setCurrentIndex(i);
            // A colour set in its place leaves no way back to the one it replaced.
            if (count() > kNamedColours)
                removeItem(kNamedColours);
            return;
        }
    }
    // A second unnamed colour reuses the extra entry and only replaces its sample and number.
    if (count() == kNamedColours)
        addItem(QIcon(), tr("Custom"));
    setItemIcon(kNamedColours, Sample(colour));
    setItemData(kNamedColours, QVariant::fromValue<qlonglong>(colour));
    setCurrentIndex(kNamedColours);
}

TForm4::TForm4(SharedValues& values, const ColourSet& shown, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), values_(values), prompts_(prompts) {
    PrepareFixedDialog(this, QStringLiteral("Form4"), tr("Colour Changer"), 320, 273);

    // Captions, places and the controls named further down share one order: Panel1, ColorBox1,
    // Panel3, ColorBox2.
    const QString captions[4] = {tr("Comment Bank Background"), tr("Comment Bank Text"),
                                 tr("Report Box Background"), tr("Report Box Comments")};
    const QPoint places[4] = {{24, 30}, {27, 66}, {28, 107}, {30, 152}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->move(places[i]);
        Captions[i] = label;
    }

    Panel1 = new ColourSwatch(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(216, 30, 64, 21);
    // A list too narrow for its longest name grows to the left, keeping its right edge.
    auto placeList = [](ColourList* list, int top) {
        // A list that needs 130 pixels starts at 216 + 100 - 130 = 186 and still ends at 316.
        const int width = std::max(100, list->sizeHint().width());
        list->setGeometry(216 + 100 - width, top, width, 22);
    };
    ColorBox1 = new ColourList(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    placeList(ColorBox1, 66);
    Panel3 = new ColourSwatch(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(216, 107, 64, 26);
    ColorBox2 = new ColourList(this);
    ColorBox2->setObjectName(QStringLiteral("ColorBox2"));
    placeList(ColorBox2, 152);

    auto button = [this](const char* name, const QString& caption, StockGlyph glyph, int left) {
        auto* b = new BitBtn(caption, StockIcon(glyph), BitBtn::Placement::Left, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 223, 75, 30);
        return b;
    };
    BitBtn1 = button("BitBtn1", tr("&OK"), StockGlyph::Ok, 23);
    BitBtn3 = button("BitBtn3", tr("Default"), StockGlyph::Ignore, 125);
    BitBtn2 = button("BitBtn2", tr("Cancel"), StockGlyph::Cancel, 224);
    BitBtn1->setDefault(true);

    // The swatches and lists are named by the captions beside them; on Linux a drop-down list
    // takes its name only from the label it is the buddy of.
    const std::array<QWidget*, 4> named = {Panel1, ColorBox1, Panel3, ColorBox2};
    for (int i = 0; i < 4; ++i) {
        named[i]->setAccessibleName(captions[i]);
        Captions[i]->setBuddy(named[i]);
    }
    Panel1->setAccessibleDescription(tr("Click to choose the colour."));
    Panel3->setAccessibleDescription(tr("Click to choose the colour."));

    connect(Panel1, &ColourSwatch::Clicked, this, &TForm4::Panel1Click);
    connect(Panel3, &ColourSwatch::Clicked, this, &TForm4::Panel3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm4::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm4::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    // Has to come last, as it sets a colour on all four controls.
    FormCreate(shown);
}

void TForm4::FormCreate(const ColourSet& shown) {
    ShowColours(shown);
}

void TForm4::ShowColours(const ColourSet& colours) {
    Panel1->SetColour(colours.bankBackground);
    ColorBox1->SetColour(colours.bankText);
    Panel3->SetColour(colours.reportBackground);
    ColorBox2->SetColour(colours.reportText);
}

// The picker starts from ColorDialog1, not from the colour the swatch shows. An empty result
// changes neither of them, and a picked colour reaches the shared values only with OK.
void TForm4::Panel1Click() {
    if (const std::optional<QColor> c = prompts_.PickColour(this, ColorDialog1)) {
        ColorDialog1 = *c;
        Panel1->SetColour(FromQColor(*c));
    }
}

void TForm4::Panel3Click() {
    if (const std::optional<QColor> c = prompts_.PickColour(this, ColorDialog3)) {
        ColorDialog3 = *c;
        Panel3->SetColour(FromQColor(*c));
    }
}

// Copies all four colours, changed or not, so an unnamed one is kept through the list's extra
// entry.
void TForm4::BitBtn1Click() {
    ColourSet& c = values_.colours;
    c.bankBackground = Panel1->Colour();
    c.bankText = ColorBox1->Colour();
    c.reportBackground = Panel3->Colour();
    c.reportText = ColorBox2->Colour();
    accept();
}

// Takes effect at once and closes the dialog as accepted, with no OK needed. The controls are set
// as well, because they are not filled again when the dialog is next shown.
void TForm4::BitBtn3Click() {
    values_.colours = ColourSet{};
    ShowColours(values_.colours);
    accept();
}

} // namespace quillon
