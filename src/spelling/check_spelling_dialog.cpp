/*
 * Walks through a text box's unknown words one at a time and lets the user change, ignore or add
 * each. Run opens the dictionary and looks for the first word before any dialog is shown. FindNext
 * searches from the from_ cursor, selects the word with word_ and has ShowWord fill the dialog.
 * Each button acts on word_, moves from_ past it and calls Next, which shows another word or ends
 * the check. Both cursors belong to the box's document, so changes go straight into it.
 */
#include "spelling/check_spelling_dialog.h"

#include "widgets/readable_colour.h"
#include "widgets/user_prompts.h"
#include "spelling/spelling_service.h"
#include "spelling/words.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Characters of the paragraph shown either side of the word.
constexpr int kContextCharacters = 70;

// Up to the given number of characters from the start (or, backwards, the end) of the text,
// cut at a space when there is one so that no word is shown in part.
QString Excerpt(const QString& text, bool fromEnd) {
    if (text.size() <= kContextCharacters)
        return text;
    if (fromEnd) {
        QString tail = text.right(kContextCharacters);
        // With 80 characters and the first space at index 3 of the last 70, 67 are kept, beginning
        // with that space. Without a space all 70 stay.
        const qsizetype space = tail.indexOf(u' ');
        return QStringLiteral("...") + (space >= 0 ? tail.mid(space) : tail);
    }
    QString head = text.left(kContextCharacters);
    const qsizetype space = head.lastIndexOf(u' ');
    // A space at index 0 is not used, as cutting there would leave nothing but the dots.
    return (space > 0 ? head.left(space) : head) + QStringLiteral("...");
}

} // namespace

CheckSpellingDialog::CheckSpellingDialog(QPlainTextEdit* box, SpellingService& service,
                                         const QStringList& names, UserPrompts& prompts,
                                         QWidget* parent)
    : QDialog(parent), box_(box), service_(service), names_(names), prompts_(prompts),
      from_(box->document()) {
    setWindowTitle(tr("Check Spelling"));

    ContextBox = new QTextEdit(this);
    ContextBox->setObjectName(QStringLiteral("ContextBox"));
    ContextBox->setReadOnly(true);
    ContextBox->setAcceptRichText(false);
    ContextBox->setFixedHeight(ContextBox->fontMetrics().lineSpacing() * 4 + 12);
    ChangeTo = new QLineEdit(this);
    ChangeTo->setObjectName(QStringLiteral("ChangeTo"));
    Suggestions = new QListWidget(this);
    Suggestions->setObjectName(QStringLiteral("Suggestions"));

    ChangeButton = new QPushButton(tr("&Change"), this);
    ChangeButton->setObjectName(QStringLiteral("ChangeButton"));
    // Enter in the Change to line then works as a click on Change.
    ChangeButton->setDefault(true);
    IgnoreButton = new QPushButton(tr("&Ignore"), this);
    IgnoreButton->setObjectName(QStringLiteral("IgnoreButton"));
    AddButton = new QPushButton(tr("&Add to Dictionary"), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    CloseButton = new QPushButton(tr("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    auto* notFound = new QLabel(tr("Not in the dictionary:"), this);
    ContextBox->setAccessibleName(tr("Not in the dictionary"));
    ContextBox->setAccessibleDescription(tr("The unknown word, marked, in its sentence."));
    auto* changeLabel = new QLabel(tr("Change &to:"), this);
    changeLabel->setBuddy(ChangeTo);
    auto* suggestionsLabel = new QLabel(tr("&Suggestions:"), this);
    suggestionsLabel->setBuddy(Suggestions);
    // A list takes no name from its label.
    Suggestions->setAccessibleName(tr("Suggestions"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ChangeButton, IgnoreButton, AddButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(CloseButton);

    auto* grid = new QGridLayout(this);
    grid->addWidget(notFound, 0, 0, 1, 2);
    grid->addWidget(ContextBox, 1, 0, 1, 2);
    grid->addWidget(changeLabel, 2, 0);
    grid->addWidget(ChangeTo, 2, 1);
    grid->addWidget(suggestionsLabel, 3, 0, Qt::AlignTop);
    grid->addWidget(Suggestions, 3, 1);
    grid->addLayout(buttons, 1, 2, 3, 1);

    connect(Suggestions, &QListWidget::currentTextChanged, ChangeTo, [this](const QString& s) {
        // Clearing the list reports an empty current text, which must not wipe the line.
        if (!s.isEmpty())
            ChangeTo->setText(s);
    });
    connect(Suggestions, &QListWidget::itemDoubleClicked, this, [this] { ChangeClick(); });
    connect(ChangeTo, &QLineEdit::textChanged, this,
            [this](const QString& s) { ChangeButton->setEnabled(!s.trimmed().isEmpty()); });
    connect(ChangeButton, &QPushButton::clicked, this, [this] { ChangeClick(); });
    connect(IgnoreButton, &QPushButton::clicked, this, [this] { IgnoreClick(); });
    connect(AddButton, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CheckSpellingDialog::Run(QPlainTextEdit* box, SpellingService& service,
                              const QStringList& names, UserPrompts& prompts, QWidget* parent) {
    if (!service.Open()) {
        prompts.Message(parent, service.StatusText());
        return;
    }
    CheckSpellingDialog dialog(box, service, names, prompts, parent);
    // The search comes before the dialog is shown, so a text without mistakes brings up only the
    // message.
    if (!dialog.FindNext()) {
        prompts.Message(parent, tr("No spelling mistakes found."));
        return;
    }
    // The dialog lives on the stack, so this call must not return before it is closed.
    prompts.RunModal(&dialog);
}

// Selects the first unknown word that starts at or after from_ and shows it. Returns false with
// word_ null when there is none, which the button handlers test for.
bool CheckSpellingDialog::FindNext() {
    const NeverMarked names = NamesNeverMarked(names_);
    const int from = from_.position();
    for (QTextBlock block = box_->document()->findBlock(from); block.isValid();
         block = block.next()) {
        // The whole paragraph is looked up even when from_ stands in its middle, so words already
        // dealt with are found again and skipped by their start.
        for (const TextRange& r : service_.Misspellings(block.text(), names)) {
            const int start = block.position() + r.start;
            if (start < from)
                continue;
            word_ = QTextCursor(box_->document());
            word_.setPosition(start);
            // Ranges count from the start of the paragraph. In one that begins at 100, a word at 5
            // of length 4 selects 105 to 109; the anchor stays at 105.
            word_.setPosition(start + r.length, QTextCursor::KeepAnchor);
            ShowWord();
            return true;
        }
    }
    word_ = QTextCursor();
    return false;
}

void CheckSpellingDialog::ShowWord() {
    box_->setTextCursor(word_);
    box_->ensureCursorVisible();

    const QString paragraph = word_.block().text();
    // Back from document positions to offsets in the paragraph, which split its text into before,
    // word and after.
    const int start = word_.selectionStart() - word_.block().position();
    const int end = word_.selectionEnd() - word_.block().position();
    ContextBox->clear();
    QTextCursor c(ContextBox->document());
    QTextCharFormat plain;
    QTextCharFormat marked;
    // The colour is worked out against the box's own background, so the mark also suits a dark
    // palette.
    marked.setForeground(ReadableOn(Qt::red, ContextBox->palette().color(QPalette::Base)));
    marked.setFontWeight(QFont::Bold);
    // Inserted as text with formats, never as markup: the report holds the teacher's typing.
    c.insertText(Excerpt(paragraph.left(start), true), plain);
    c.insertText(paragraph.mid(start, end - start), marked);
    c.insertText(Excerpt(paragraph.mid(end), false), plain);

    const QStringList suggestions = service_.Suggest(Word());
    Suggestions->clear();
    Suggestions->addItems(suggestions);
    // With no suggestion the word itself is offered, ready to be corrected by hand.
    ChangeTo->setText(suggestions.isEmpty() ? Word() : suggestions.first());
    if (!suggestions.isEmpty())
        Suggestions->setCurrentRow(0);
    // Comes after the list's row is set, because that can write the line again and drop the
    // selection. Typing then replaces the whole word.
    ChangeTo->selectAll();
    ChangeTo->setFocus();
}

// Called after each button's action. With no word left it says so and closes the dialog.
void CheckSpellingDialog::Next() {
    if (FindNext())
        return;
    prompts_.Message(this, tr("The spelling check is complete."));
    accept();
}

void CheckSpellingDialog::ChangeClick() {
    const QString replacement = ChangeTo->text();
    // The button is disabled for a blank line, but a double click on a suggestion comes here
    // without it.
    if (word_.isNull() || replacement.trimmed().isEmpty())
        return;
    // Replaces the selected word and leaves the cursor after the new text.
    word_.insertText(replacement);
    // The search goes on behind the replacement, which is not checked itself: "teh" at 10 changed
    // to "the" continues from 13.
    from_.setPosition(word_.position());
    Next();
}

void CheckSpellingDialog::IgnoreClick() {
    if (word_.isNull())
        return;
    service_.Ignore(Word());
    // The text is unchanged, so the search moves on from the end of the selection; left where it
    // was, it could stop at this word again.
    from_.setPosition(word_.selectionEnd());
    Next();
}

void CheckSpellingDialog::AddClick() {
    if (word_.isNull())
        return;
    // Word() is read from the selection, so it is used before Next moves word_ on.
    service_.Add(Word());
    from_.setPosition(word_.selectionEnd());
    Next();
}

} // namespace quillon
