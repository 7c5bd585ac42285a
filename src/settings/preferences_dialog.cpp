/*
 * Edits the program's preferences in two groups, composing and spelling. Fill copies a set of
 * choices into the controls and FromControls reads them back; the two must stay exact opposites,
 * or pressing OK without a change would alter a setting. values_ keeps the set last filled in or
 * saved, and supplies whatever the controls cannot tell. On OK the choices go to the preferences
 * object, are saved and are then announced by a signal. The list of dictionaries is taken at
 * creation, and when it is empty the spelling controls are disabled.
 */
#include "settings/preferences_dialog.h"

#include "common/io_error.h"
#include "widgets/bitbtn.h"
#include "widgets/dialog_look.h"
#include "widgets/single_line.h"
#include "widgets/user_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quillon {

namespace {

// The object name matters beyond styling: DescribeForAccessibility finds the note by it and gives
// its text to the control it explains.
QLabel* Explanation(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // Set in under its setting; the colour of a disabled label would be too faint to read.
    label->setContentsMargins(20, 0, 0, 4);
    return label;
}

QLineEdit* WordEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(80);
    KeepOnOneLine(edit); // the word goes into the report as it is
    return edit;
}

} // namespace

PreferencesDialog::PreferencesDialog(Preferences& preferences, std::vector<Dictionary> dictionaries,
                                     QWidget* parent)
    : QDialog(parent), preferences_(preferences), dictionaries_(std::move(dictionaries)) {
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));
    setWindowIcon(ProgramIcon());
    setFont(DialogFont());

    auto* composing = new QGroupBox(tr("Composing"), this);
    composing->setObjectName(QStringLiteral("ComposingGroup"));
    auto* c = new QGridLayout(composing);
    // The next free grid row. Where a caption and its control share a row, the caption uses row
    // and the control row++, so the order of these calls decides the layout.
    int row = 0;

    OfferTheyBox = new QCheckBox(tr("Offer they/them"), composing);
    OfferTheyBox->setObjectName(QStringLiteral("OfferTheyBox"));
    c->addWidget(OfferTheyBox, row++, 0, 1, 2);
    c->addWidget(Explanation(tr("Shows a third gender button, They, for students who use "
                                "they/them."),
                             QStringLiteral("OfferTheyNote"), composing),
                 row++, 0, 1, 2);

    auto* wordsLabel = new QLabel(tr("Words for they/them:"), composing);
    c->addWidget(wordsLabel, row, 0);
    auto* words = new QHBoxLayout;
    TheirEdit = WordEdit(QStringLiteral("TheirEdit"), composing);
    TheyEdit = WordEdit(QStringLiteral("TheyEdit"), composing);
    ThemEdit = WordEdit(QStringLiteral("ThemEdit"), composing);
    // Each edit stands behind the shortcut character that its word replaces, in the order their,
    // they, them.
    const std::pair<const char*, QLineEdit*> shortcutEdits[] = {
        {"~", TheirEdit}, {"^", TheyEdit}, {"*", ThemEdit}};
    for (const auto& [shortcut, edit] : shortcutEdits) {
        words->addWidget(new QLabel(QString::fromLatin1(shortcut), composing));
        words->addWidget(edit);
    }
    words->addStretch();
    c->addLayout(words, row++, 1);
    c->addWidget(Explanation(tr("What ~, ^ and * become for a student who uses they/them."),
                             QStringLiteral("TheyWordsNote"), composing),
                 row++, 0, 1, 2);

    c->addWidget(new QLabel(tr("Report length limit:"), composing), row, 0);
    auto* limit = new QHBoxLayout;
    LengthLimitBox = new QSpinBox(composing);
    LengthLimitBox->setObjectName(QStringLiteral("LengthLimitBox"));
    LengthLimitBox->setRange(0, kMostLengthLimit);
    // A spin box shows this text in place of its minimum, so a limit of 0 reads as None.
    LengthLimitBox->setSpecialValueText(tr("None"));
    LengthLimitBox->setGroupSeparatorShown(true);
    LengthUnitBox = new QComboBox(composing);
    LengthUnitBox->setObjectName(QStringLiteral("LengthUnitBox"));
    // Fill and FromControls go by position, 0 for characters and 1 for words, as the texts are
    // translated. Changing the order here means changing both of them.
    LengthUnitBox->addItem(tr("characters"));
    LengthUnitBox->addItem(tr("words"));
    limit->addWidget(LengthLimitBox);
    limit->addWidget(LengthUnitBox);
    limit->addStretch();
    c->addLayout(limit, row++, 1);
    c->addWidget(Explanation(tr("The count turns amber from 90% of the limit and red above it; "
                                "0 for no limit."),
                             QStringLiteral("LengthLimitNote"), composing),
                 row++, 0, 1, 2);

    NameCheckBox = new QCheckBox(tr("Check names and pronouns before copying"), composing);
    NameCheckBox->setObjectName(QStringLiteral("NameCheckBox"));
    c->addWidget(NameCheckBox, row++, 0, 1, 2);
    c->addWidget(Explanation(tr("With a class list, Copy asks first when the report names another "
                                "student or uses another gender's pronouns."),
                             QStringLiteral("NameCheckNote"), composing),
                 row++, 0, 1, 2);

    c->addWidget(new QLabel(tr("Likeness check before copying:"), composing), row, 0);
    AlikeThresholdBox = new QSpinBox(composing);
    AlikeThresholdBox->setObjectName(QStringLiteral("AlikeThresholdBox"));
    // The step below the least threshold is Off.
    AlikeThresholdBox->setRange(kLeastAlikeThreshold - 1, 100);
    // Replaces the whole text at the minimum, the percent sign included.
    AlikeThresholdBox->setSpecialValueText(tr("Off"));
    AlikeThresholdBox->setSuffix(tr("%"));
    c->addWidget(AlikeThresholdBox, row++, 1, Qt::AlignLeft);
    c->addWidget(Explanation(tr("With a class open, Copy asks first when the report is this alike "
                                "to another student's copy."),
                             QStringLiteral("AlikeThresholdNote"), composing),
                 row++, 0, 1, 2);

    auto* spelling = new QGroupBox(tr("Spelling"), this);
    spelling->setObjectName(QStringLiteral("SpellingGroup"));
    auto* s = new QGridLayout(spelling);
    row = 0;
    CheckAsYouTypeBox = new QCheckBox(tr("Check spelling as you type"), spelling);
    CheckAsYouTypeBox->setObjectName(QStringLiteral("CheckAsYouTypeBox"));
    s->addWidget(CheckAsYouTypeBox, row++, 0, 1, 2);
    s->addWidget(Explanation(tr("Underlines the words of the report that the dictionary does not "
                                "know."),
                             QStringLiteral("CheckAsYouTypeNote"), spelling),
                 row++, 0, 1, 2);
    s->addWidget(new QLabel(tr("Dictionary:"), spelling), row, 0);
    LanguageBox = new QComboBox(spelling);
    LanguageBox->setObjectName(QStringLiteral("LanguageBox"));
    // Filled once, from the list given at creation; Open does not look for dictionaries again.
    for (const Dictionary& d : dictionaries_)
        LanguageBox->addItem(QString::fromStdString(d.language));
    s->addWidget(LanguageBox, row++, 1, Qt::AlignLeft);
    s->addWidget(Explanation(tr("The language the report is checked in."),
                             QStringLiteral("LanguageNote"), spelling),
                 row++, 0, 1, 2);
    NoDictionaryLabel = new QLabel(tr("No spelling dictionaries are installed, so spelling is "
                                      "not checked."),
                                   spelling);
    NoDictionaryLabel->setObjectName(QStringLiteral("NoDictionaryLabel"));
    NoDictionaryLabel->setTextFormat(Qt::PlainText);
    // Shown only when there is nothing to choose from; while hidden it takes up no room in the
    // layout.
    NoDictionaryLabel->setVisible(dictionaries_.empty());
    s->addWidget(NoDictionaryLabel, row++, 0, 1, 2);
    s->setColumnStretch(1, 1);

    OkButton = new BitBtn(tr("&OK"), StockIcon(StockGlyph::Ok), BitBtn::Placement::Left, this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setFixedSize(75, 30);
    OkButton->setDefault(true);
    CancelButton =
        new BitBtn(tr("Cancel"), StockIcon(StockGlyph::Cancel), BitBtn::Placement::Left, this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFixedSize(75, 30);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(composing);
    layout->addWidget(spelling);
    layout->addLayout(buttons);
    // Laid out once for its controls; nothing in it gains from more room.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OfferTheyBox, &QCheckBox::toggled, this, &PreferencesDialog::UpdateEnabled);
    connect(OkButton, &QPushButton::clicked, this, &PreferencesDialog::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The controls must all exist by now, and Fill also sets which of them are enabled.
    Fill(preferences_.Choices());
    // Searches the finished dialog for its labels, so it has to follow the building of both
    // groups.
    DescribeForAccessibility();
}

// Gives the controls names and descriptions for screen readers. Captions without a member of their
// own are found again by their text, and notes by their object name.
void PreferencesDialog::DescribeForAccessibility() {
    TheirEdit->setAccessibleName(tr("Word for ~ (their)"));
    TheyEdit->setAccessibleName(tr("Word for ^ (they)"));
    ThemEdit->setAccessibleName(tr("Word for * (them)"));
    LengthLimitBox->setAccessibleName(tr("Report length limit"));
    LengthUnitBox->setAccessibleName(tr("Report length unit"));
    AlikeThresholdBox->setAccessibleName(tr("Likeness check before copying"));
    LanguageBox->setAccessibleName(tr("Dictionary"));
    // On Linux a drop-down list is named by the label it is the buddy of; the limit's caption
    // names its unit, and the limit box itself has the name above.
    for (QLabel* label : findChildren<QLabel*>()) {
        // Compares with the same translated text the caption was made from, so it works in any
        // language. A caption reworded in the constructor alone would no longer match, and its
        // control would lose its label without any error.
        if (label->text() == tr("Dictionary:"))
            label->setBuddy(LanguageBox);
        else if (label->text() == tr("Report length limit:"))
            label->setBuddy(LengthUnitBox);
        else if (label->text() == tr("Likeness check before copying:"))
            label->setBuddy(AlikeThresholdBox);
    }
    // Each note under a setting describes it.
    const std::pair<QWidget*, const char*> notes[] = {{OfferTheyBox, "OfferTheyNote"},
                                                      {TheirEdit, "TheyWordsNote"},
                                                      {TheyEdit, "TheyWordsNote"},
                                                      {ThemEdit, "TheyWordsNote"},
                                                      {LengthLimitBox, "LengthLimitNote"},
                                                      {NameCheckBox, "NameCheckNote"},
                                                      {AlikeThresholdBox, "AlikeThresholdNote"},
                                                      {CheckAsYouTypeBox, "CheckAsYouTypeNote"},
                                                      {LanguageBox, "LanguageNote"}};
    // The three word edits share one note. A name that finds no label is passed over, leaving that
    // control without a description.
    for (const auto& [control, note] : notes)
        if (auto* label = findChild<QLabel*>(QLatin1String(note)))
            control->setAccessibleDescription(label->text());
}

// Fills the controls afresh each time, so edits left behind by a Cancel are gone at the next
// opening. When this returns true, OkClick has already stored and saved the choices.
bool PreferencesDialog::Open(UserPrompts& prompts) {
    Fill(preferences_.Choices());
    return prompts.RunModal(this) == QDialog::Accepted;
}

void PreferencesDialog::Fill(const PreferenceChoices& p) {
    // Kept whole, because FromControls starts from this copy.
    values_ = p;
    OfferTheyBox->setChecked(p.offerThey);
    TheirEdit->setText(QString::fromStdString(p.theyWords.their));
    TheyEdit->setText(QString::fromStdString(p.theyWords.they));
    ThemEdit->setText(QString::fromStdString(p.theyWords.them));
    // The box clamps to its range: a stored limit of 2000000 shows as 1000000, and OK would then
    // store 1000000. A negative limit shows as None.
    LengthLimitBox->setValue(p.lengthLimit);
    LengthUnitBox->setCurrentIndex(p.lengthUnit == LengthUnit::Words ? 1 : 0);
    NameCheckBox->setChecked(p.nameCheck);
    // Off has its own stored value, kAlikeOff, which is turned into the box's lowest step here and
    // back again in FromControls.
    AlikeThresholdBox->setValue(p.alikeThreshold <= kAlikeOff ? AlikeThresholdBox->minimum()
                                                              : p.alikeThreshold);
    // Without a dictionary nothing is checked, whatever the file says.
    CheckAsYouTypeBox->setChecked(p.checkAsYouType && !dictionaries_.empty());
    // A stored language that is not among the dictionaries falls back to the default one. As the
    // list then shows that default, OK stores it in place of the language that was not found.
    std::optional<Dictionary> chosen =
        FindDictionary(dictionaries_, p.spellingLanguage.toStdString());
    if (!chosen)
        chosen = DefaultDictionary(dictionaries_);
    if (chosen)
        LanguageBox->setCurrentText(QString::fromStdString(chosen->language));
    // Needed even though the check box is connected to it: toggled is sent only when the tick
    // changes, so a fill that leaves the tick as it was would not get here.
    UpdateEnabled();
}

// Starts from values_ and overwrites what the controls show, so a choice without a control of its
// own passes through unchanged. The three words are taken as typed, with no trimming and no test
// for empty text.
PreferenceChoices PreferencesDialog::FromControls() const {
    PreferenceChoices p = values_;
    p.offerThey = OfferTheyBox->isChecked();
    p.theyWords.their = TheirEdit->text().toStdString();
    p.theyWords.they = TheyEdit->text().toStdString();
    p.theyWords.them = ThemEdit->text().toStdString();
    p.lengthLimit = LengthLimitBox->value();
    p.lengthUnit = LengthUnitBox->currentIndex() == 1 ? LengthUnit::Words : LengthUnit::Characters;
    p.nameCheck = NameCheckBox->isChecked();
    // The lowest step means Off and is stored as kAlikeOff, never as the step's own number.
    p.alikeThreshold = AlikeThresholdBox->value() == AlikeThresholdBox->minimum()
                           ? kAlikeOff
                           : AlikeThresholdBox->value();
    // Without dictionaries Fill has cleared the tick and the language list is empty, which says
    // nothing about what the user wants. Keeping the values from values_ means that pressing OK
    // then does not switch spelling off for the day a dictionary is there.
    if (!dictionaries_.empty()) {
        p.checkAsYouType = CheckAsYouTypeBox->isChecked();
        p.spellingLanguage = LanguageBox->currentText();
    }
    return p;
}

// The preferences object has the new choices before the signal goes out, so a directly connected
// receiver can read them from either. The signal is sent on every OK, whether or not something
// changed, and before the dialog closes.
void PreferencesDialog::OkClick() {
    const PreferenceChoices p = FromControls();
    // Every feature takes the new values from here, as they are set.
    preferences_.SetChoices(p);
    preferences_.Save();
    values_ = p;
    emit preferencesSaved(values_);
    accept();
}

// The words can be edited only while they/them is offered, but a disabled edit keeps its text and
// OK still stores it. The language depends on there being a dictionary, not on the check box above
// it, so it can be chosen while checking as you type is off.
void PreferencesDialog::UpdateEnabled() {
    const bool they = OfferTheyBox->isChecked();
    TheirEdit->setEnabled(they);
    TheyEdit->setEnabled(they);
    ThemEdit->setEnabled(they);
    const bool spelling = !dictionaries_.empty();
    CheckAsYouTypeBox->setEnabled(spelling);
    LanguageBox->setEnabled(spelling);
}

// Hides or shows the whole composing group. Its controls are still filled and read while hidden,
// so OK stores their values along with the spelling ones.
void PreferencesDialog::SetComposingShown(bool shown) {
    if (QWidget* group = findChild<QWidget*>(QStringLiteral("ComposingGroup")))
        group->setVisible(shown);
    // Fits the dialog to the groups that are left, so hiding one leaves no empty space.
    adjustSize();
}

} // namespace quillon
