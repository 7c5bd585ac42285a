/*
 * Builds the column where the teacher enters a student's name and gender and reads what the
 * shortcut characters stand for. Edits to the name and toggles of the gender buttons leave as
 * studentEdited, whether the user or a setter made them. An event filter on the name box and the
 * gender buttons tidies the name when it is left and lets arrow keys make a first choice of
 * gender. The key lines below the name's are copied from the shared shortcut table by
 * FillKeyLines, so they stay blank until it runs and must be refilled when the table changes.
 */
#include "compose/student_panel.h"

#include "bank/bank_text.h"
#include "classlist/class_line.h"
#include "common/bytes.h"
#include "common/shared_values.h"
#include "widgets/bitbtn.h"
#include "widgets/look.h"
#include "widgets/readable_colour.h"
#include "widgets/single_line.h"
#include "widgets/user_prompts.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace quillon {

StudentPanel::StudentPanel(SharedValues& values, UserPrompts& prompts, Guard guard, QWidget* parent)
    : QFrame(parent), values_(values), prompts_(prompts) {
    setObjectName(QStringLiteral("Panel2"));
    setFixedWidth(170);
    // The children sit at fixed places, so the height follows from them: the key box ends at 144 +
    // 205 = 349, just inside 355. SetTheyOffered keeps that margin when it adds a row.
    setFixedHeight(355);

    Label1 = PlainLabel(tr("Student's Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(ArialPx(19));
    Label1->move(8, 1);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(ArialPx(19));
    Edit1->setGeometry(8, 24, 154, 30);
    KeepOnOneLine(Edit1);

    GroupBox1 = new QGroupBox(tr("Student's Gender"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(ArialPx(16, true));
    GroupBox1->setGeometry(10, 80, 145, 64);
    const int genderTop = QFontMetrics(GroupBox1->font()).height();
    RadioButton1 = new QRadioButton(tr("Male"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->move(13, genderTop);
    RadioButton2 = new QRadioButton(tr("Female"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->move(13, genderTop + 22);
    RadioButton3 = new QRadioButton(tr("They"), GroupBox1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->move(13, genderTop + 44);
    RadioButton3->hide();
    GenderGroup = new QButtonGroup(this);
    GenderGroup->addButton(RadioButton1);
    GenderGroup->addButton(RadioButton2);
    GenderGroup->addButton(RadioButton3);
    connect(Edit1, &QLineEdit::textChanged, this, &StudentPanel::studentEdited);
    // idToggled fires for the button going off as well as the one coming on, so moving from one
    // gender to another emits studentEdited twice.
    connect(GenderGroup, &QButtonGroup::idToggled, this, &StudentPanel::studentEdited);

    GroupBox3 = new QGroupBox(tr("Key"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setFont(ArialPx(16, true));
    SetAccentText(GroupBox3, Qt::red);
    GroupBox3->setGeometry(10, 144, 147, 205);
    const int keyTop = QFontMetrics(GroupBox3->font()).height() - 8;
    const int keyRows[4] = {16, 42, 72, 104};
    // Addresses of the label members, so that the loop can both create the labels and store them:
    // i = 0 makes Label6 in the first row, i = 3 makes Label9 in the last.
    QLabel** keyLabels[4] = {&Label6, &Label7, &Label8, &Label9};
    for (int i = 0; i < 4; ++i) {
        QLabel* label = PlainLabel(QString(), GroupBox3);
        label->setObjectName(QStringLiteral("Label%1").arg(6 + i));
        label->setGeometry(6, keyTop + keyRows[i], 138, 22);
        *keyLabels[i] = label;
    }
    Label6->setText(tr("# = Student Name"));
    BitBtn10 = new BitBtn(tr("User Defined"), StockIcon(StockGlyph::Abort),
                          BitBtn::Placement::Below, GroupBox3);
    BitBtn10->setObjectName(QStringLiteral("BitBtn10"));
    BitBtn10->setGeometry(14, keyTop + 135, 115, 42);

    // The lambda holds its own copy of guard, since the click comes long after the constructor's
    // parameter is gone.
    connect(BitBtn10, &QAbstractButton::clicked, this,
            [this, guard] { guard([this] { BitBtn4Click(); }); });
    Edit1->installEventFilter(this);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
        b->installEventFilter(this);
    // Comes last because it uses the widgets created above.
    DescribeForAccessibility();
}

void StudentPanel::DescribeForAccessibility() {
    // The name and gender captions and the key lines follow the palette (black on a light one);
    // only the key box keeps its red.
    Edit1->setAccessibleName(tr("Student's name"));
    Edit1->setAccessibleDescription(tr("The name that # stands for in the comments."));
    GroupBox1->setAccessibleName(GroupBox1->title());
    GroupBox3->setAccessibleName(tr("Key"));
    GroupBox3->setAccessibleDescription(
        tr("What the shortcut characters in the comments stand for."));
    BitBtn10->setAccessibleName(tr("User Defined shortcut words"));
    BitBtn10->setAccessibleDescription(
        tr("Changes the words that the shortcut characters stand for."));
}

QString StudentPanel::Name() const {
    return Edit1->text();
}

Gender StudentPanel::CurrentGender() const {
    if (RadioButton1->isChecked())
        return Gender::Male;
    if (RadioButton2->isChecked())
        return Gender::Female;
    // The third button counts only while it is offered; otherwise the answer is None.
    if (theyOffered_ && RadioButton3->isChecked())
        return Gender::They;
    return Gender::None;
}

void StudentPanel::SetName(const QString& name) {
    Edit1->setText(name);
}

void StudentPanel::SetGender(Gender gender) {
    // An exclusive group never lets both buttons go unchecked by themselves.
    GenderGroup->setExclusive(false);
    // The buttons change one at a time and signal as they do. Going from Male to Female, a
    // listener that asks CurrentGender at the first signal gets None, and Female at the second.
    RadioButton1->setChecked(gender == Gender::Male);
    RadioButton2->setChecked(gender == Gender::Female);
    RadioButton3->setChecked(gender == Gender::They && theyOffered_);
    GenderGroup->setExclusive(true);
}

bool StudentPanel::TheyOffered() const {
    return theyOffered_;
}

void StudentPanel::SetTheyOffered(bool offered) {
    // The sizes below change by a step relative to what they are, so a repeated call with the same
    // value must stop here or the panel would grow or shrink again.
    if (offered == theyOffered_)
        return;
    // A hidden button left checked would make They the choice again as soon as it was next
    // offered.
    if (!offered && RadioButton3->isChecked())
        SetGender(Gender::None);
    theyOffered_ = offered;
    RadioButton3->setVisible(offered);
    // The gender box grows by the third button's row and the key box moves down below it.
    const int row = offered ? 22 : -22;
    GroupBox1->resize(GroupBox1->width(), GroupBox1->height() + row);
    GroupBox3->move(GroupBox3->x(), GroupBox3->y() + row);
    // A fixed height sets minimum and maximum alike, so maximumHeight() is the present height: 355
    // becomes 377 when the button is offered, and 355 again when it is withdrawn.
    setFixedHeight(maximumHeight() + row);
}

void StudentPanel::ClearStudent() {
    Edit1->clear();
    // In a single-sex group the gender chosen stays for the next student; only the name is
    // emptied.
    if (!values_.options.singleSexGroup)
        SetGender(Gender::None);
}

void StudentPanel::Edit1Exit() {
    const QByteArray name = Edit1->text().toUtf8();
    const QString tidied = QString::fromStdString(TidyName(Bytes(name)));
    // Setting the text, even to the same words, would move the caret to the end and drop the box's
    // undo history, so a name that is already tidy is left alone.
    if (tidied != Edit1->text())
        Edit1->setText(tidied);
}

bool StudentPanel::eventFilter(QObject* watched, QEvent* event) {
    // The name is left only when the focus moves to another control of this window: not when
    // another window is activated or the box's own menu opens, since the user comes back to go
    // on typing.
    // With no gender chosen an arrow only moves the focus: it chooses, as it does once one is.
    if (event->type() == QEvent::KeyPress && CurrentGender() == Gender::None) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        // The arrows go round only the buttons on show, so the third one joins the ring only while
        // it is offered.
        QList<QRadioButton*> shown;
        for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3})
            if (!b->isHidden())
                shown << b;
        // The name box shares this filter. For it the cast gives null, which is not in the list,
        // so at is -1 and its arrow keys go on to move the caret.
        const qsizetype at = shown.indexOf(qobject_cast<QRadioButton*>(watched));
        if (at >= 0 && (forward || back)) {
            // Stepping back adds size - 1 rather than subtracting 1, which keeps the remainder
            // from going negative. With two buttons, back from 0 gives (0 + 1) % 2 = 1; with
            // three, forward from 2 gives (2 + 1) % 3 = 0.
            const qsizetype next = (at + (forward ? 1 : shown.size() - 1)) % shown.size();
            shown[next]->setFocus(Qt::TabFocusReason);
            shown[next]->click();
            // The key is used up here; passed on, the button would act on the same arrow a second
            // time.
            return true;
        }
    }
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Edit1Exit();
    }
    // The focus event still goes on to the name box, which needs it for its own handling of losing
    // focus.
    return QFrame::eventFilter(watched, event);
}

void StudentPanel::FillKeyLines() {
    const ShortcutTable& t = values_.shortcuts;
    QLabel* lines[3] = {Label7, Label8, Label9};
    for (std::size_t i = 0; i < 3; ++i) {
        // The three values go in with a single arg call, so a shortcut word that itself contains
        // something like %2 is shown as it is and not filled in.
        const QString text = QStringLiteral("%1 = %2 / %3")
                                 .arg(QString(QLatin1Char(kShortcutChars[i])),
                                      DecodeBankText(t.Male(i)), DecodeBankText(t.Female(i)));
        lines[i]->setText(text);
        // A line too long for the box can still be read whole; the words are shown as
        // written, never as markup.
        const bool cut =
            lines[i]->fontMetrics().horizontalAdvance(text) > lines[i]->contentsRect().width();
        // An empty tooltip removes the one left from an earlier, longer text.
        lines[i]->setToolTip(cut ? PlainToolTip(text) : QString());
    }
}

// Runs from the User Defined button. Without a dialog set it still refills the lines and emits the
// signal.
void StudentPanel::BitBtn4Click() {
    // However the dialog closed, the key lines show the table as it now stands.
    if (shortcutDialog_)
        prompts_.RunModal(shortcutDialog_);
    FillKeyLines();
    // Emitted after the lines are refilled, and also when the dialog changed nothing, so a
    // receiver cannot take it as proof of a change.
    emit shortcutWordsChanged();
}

} // namespace quillon
