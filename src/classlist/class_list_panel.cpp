/*
 * Keeps an editable class list and steps a line index through it, passing the student read from
 * the current line to the shared CurrentStudent. Go, Restart and the Scroll buttons first ask the
 * leave check, then settle NamePosition, then let Load read that line, fill in the student and
 * mark the line. Nothing is cached: the text box's document is parsed afresh each time, so edits
 * count from the next press. A line is a text block, and soft breaks are turned into blocks to
 * keep that index true.
 */
#include "classlist/class_list_panel.h"

#include "classlist/class_line.h"
#include "common/bytes.h"
#include "common/current_student.h"
#include "widgets/bitbtn.h"
#include "widgets/text_box.h"
#include "widgets/user_prompts.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

ClassListPanel::ClassListPanel(UserPrompts& prompts, CurrentStudent& student, Guard guard,
                               QWidget* parent)
    : QFrame(parent), prompts_(prompts), student_(student) {
    setObjectName(QStringLiteral("Panel4"));
    setFixedWidth(172);
    setMinimumHeight(650);
    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setGeometry(1, 1, 170, 519);
    auto* l = new QVBoxLayout(Panel6);
    l->setContentsMargins(0, 0, 0, 0);
    Memo3 = new QPlainTextEdit(Panel6);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo3->setPlainText(QStringLiteral("Put name and gender \nseperated by a comma.\neg\n"
                                       "Maria Camila, f\nJohn, m\n\nIt has to be one name per \n"
                                       "line.\n \n "));
    l->addWidget(Memo3);
    connect(Memo3, &QPlainTextEdit::textChanged, this, &ClassListPanel::listEdited);
    // The count of added characters can take in the document's closing paragraph separator, so the
    // scan stops before it. One soft break found is enough, since the queued call sweeps the whole
    // document.
    connect(Memo3->document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) {
                const QTextDocument* doc = Memo3->document();
                const int end = std::min(from + added, doc->characterCount() - 1);
                for (int at = from; at < end; ++at)
                    if (doc->characterAt(at) == QChar::LineSeparator) {
                        // Once the edit that brought it is whole.
                        QMetaObject::invokeMethod(this, &ClassListPanel::MakeLineBreaksReal,
                                                  Qt::QueuedConnection);
                        return;
                    }
            });

    // Every click runs its handler inside the guard, which each button holds by value because the
    // lambdas outlive the constructor. Calling a handler directly, as GoToLine does, bypasses it.
    auto makeButton = [this, guard](const char* name, const QString& caption, const QIcon& glyph,
                                    int x, int y, void (ClassListPanel::*handler)()) {
        auto* b = new BitBtn(caption, glyph, BitBtn::Placement::Left, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, y, 75, 30);
        connect(b, &QAbstractButton::clicked, this,
                [this, guard, handler] { guard([this, handler] { (this->*handler)(); }); });
        return b;
    };
    // Two columns and three rows below Panel6, which ends at 520. The right column ends at 87 + 75
    // = 162 of the 172 width, and the last row at 616 + 30 = 646 of the 650 minimum height.
    BitBtn7 = makeButton("BitBtn7", tr("Hide"), QIcon(), 7, 536, &ClassListPanel::BitBtn7Click);
    BitBtn6 = makeButton("BitBtn6", tr("Go"), StockIcon(StockGlyph::Ok), 87, 536,
                         &ClassListPanel::BitBtn6Click);
    BitBtn5 = makeButton("BitBtn5", tr("Restart"), StockIcon(StockGlyph::Yes), 7, 576,
                         &ClassListPanel::BitBtn5Click);
    BitBtn8 = makeButton("BitBtn8", tr("Clear"), StockIcon(StockGlyph::No), 87, 576,
                         &ClassListPanel::BitBtn8Click);
    BitBtn9 = makeButton("BitBtn9", tr("Scroll"), GlyphIcon(QStringLiteral(":/glyphs/arrow-down.svg")),
                         7, 616, &ClassListPanel::BitBtn9Click);
    BitBtn11 = makeButton("BitBtn11", tr("Scroll"), GlyphIcon(QStringLiteral(":/glyphs/arrow-up.svg")),
                          87, 616, &ClassListPanel::BitBtn11Click);
    // Comes last because it dereferences the list box and all six buttons.
    DescribeForAccessibility();
}

void ClassListPanel::DescribeForAccessibility() {
    setAccessibleName(tr("Class list panel"));
    Memo3->setAccessibleName(tr("Class list"));
    Memo3->setAccessibleDescription(
        tr("One student a line: the name, a comma, and m or f for the gender."));
    // Each name begins with the button's caption, which is what a user sees and says; the rest
    // tells the two Clear and the two Scroll buttons of the window apart.
    BitBtn7->setAccessibleName(tr("Hide class list"));
    BitBtn6->setAccessibleName(tr("Go to the student"));
    BitBtn6->setAccessibleDescription(
        tr("Puts the current student of the list into the name and gender."));
    BitBtn5->setAccessibleName(tr("Restart at the first student"));
    BitBtn8->setAccessibleName(tr("Clear class list"));
    BitBtn8->setAccessibleDescription(tr("Empties the class list box."));
    BitBtn9->setAccessibleName(tr("Scroll down to the next student"));
    BitBtn11->setAccessibleName(tr("Scroll up to the previous student"));
}

// Lines without a student are skipped, so an index into this list is not a line number; Lines
// gives one that is.
QStringList ClassListPanel::Names() const {
    QStringList names;
    for (QTextBlock b = Memo3->document()->firstBlock(); b.isValid(); b = b.next()) {
        const QByteArray line = b.text().toUtf8();
        if (const std::optional<Student> student = ReadClassLine(Bytes(line)))
            names << QString::fromStdString(student->name);
    }
    return names;
}

// Blank lines stay in, which keeps each index equal to the block number that Load and MarkLine
// look up.
QStringList ClassListPanel::Lines() const {
    QStringList lines;
    for (QTextBlock b = Memo3->document()->firstBlock(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

QString ClassListPanel::ListText() const {
    return Memo3->toPlainText();
}

// Replaces the text but leaves NamePosition and the current student alone. A negative caret means
// no caret is restored.
void ClassListPanel::SetListText(const QString& text, bool undoably, int caret) {
    if (undoably)
        ReplaceUndoably(Memo3, text);
    else
        Memo3->setPlainText(text);
    if (caret >= 0) {
        QTextCursor cursor = Memo3->textCursor();
        // The character count includes the closing paragraph separator, so the last valid position
        // is one less; a caret saved from a longer text lands at the end.
        cursor.setPosition(std::min(caret, Memo3->document()->characterCount() - 1));
        Memo3->setTextCursor(cursor);
    }
    // The marked line's place went with the text it stood in.
    MarkLine(markedLine_);
}

int ClassListPanel::Caret() const {
    return Memo3->textCursor().position();
}

void ClassListPanel::ShowList() {
    show();
}

void ClassListPanel::GoToLine(int line) {
    show();
    // Load takes its line from NamePosition, so it is set before the call.
    NamePosition = line;
    BitBtn6Click();
}

// Works character for character, so the length stays the same and a CR LF pair becomes two blanks.
QString ClassListPanel::OneLine(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QLatin1Char('\v') || c == QLatin1Char('\f'))
            c = QLatin1Char(' ');
    return text;
}

void ClassListPanel::MakeLineBreaksReal() {
    // Shift+Enter, or a pasted name holding U+2028, would put two names on what the buttons
    // read as one line, and the lines after it would no longer be the students they show.
    QTextDocument* doc = Memo3->document();
    QTextCursor found;
    // The cursor found has the separator selected and insertBlock replaces it, so each pass
    // removes one and the search from the top comes to an end.
    while (!(found = doc->find(QString(QChar::LineSeparator))).isNull()) {
        // One undo step with the edit that brought it.
        found.joinPreviousEditBlock();
        found.insertBlock();
        found.endEditBlock();
    }
}

// The number is remembered even when no such line exists, so SetListText can mark it again once
// the text is replaced. Setting the selections drops the previous mark; -1 sets none.
void ClassListPanel::MarkLine(int line) {
    markedLine_ = line;
    QList<QTextEdit::ExtraSelection> marks;
    const QTextBlock block = Memo3->document()->findBlockByNumber(line);
    if (line >= 0 && block.isValid()) {
        const QPalette p = Memo3->palette();
        // A tint of the selection colour under the list's own text colour, so the line reads
        // as well as the others; the box's width across, the name in bold.
        const QColor base = p.color(QPalette::Base);
        const QColor tint = p.color(QPalette::Highlight);
        // Three parts background to one part highlight: 255 and 55 give (765 + 55) / 4 = 205.
        const QColor shade((base.red() * 3 + tint.red()) / 4, (base.green() * 3 + tint.green()) / 4,
                           (base.blue() * 3 + tint.blue()) / 4);
        QTextEdit::ExtraSelection across;
        across.cursor = QTextCursor(block);
        across.format.setBackground(shade);
        across.format.setProperty(QTextFormat::FullWidthSelection, true);
        QTextEdit::ExtraSelection name;
        name.cursor = QTextCursor(block);
        // The anchor stays at the start of the block, so the bold covers the whole line, comma and
        // letter included.
        name.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        name.format.setBackground(shade);
        name.format.setFontWeight(QFont::Bold);
        marks << across << name;
    }
    Memo3->setExtraSelections(marks);
}

void ClassListPanel::MenuItem18Click() {
    show();
    NamePosition = 0;
    // A list pasted next goes into the list, not into the student's report.
    Memo3->setFocus();
}

void ClassListPanel::BitBtn7Click() {
    hide();
}

void ClassListPanel::BitBtn6Click() {
    if (MayLeave())
        Load();
}

void ClassListPanel::Load() {
    // Sent before anything is changed, so a listener can still read the outgoing student.
    emit studentChanging();
    // The branch for an empty line sets no gender, so without this the previous student's would
    // remain.
    student_.SetGender(Gender::None);
    // A position past the last line reads as an empty line.
    const QTextBlock block = Memo3->document()->findBlockByNumber(NamePosition);
    const QByteArray line = block.isValid() ? block.text().toUtf8() : QByteArray();
    const std::optional<Student> student = ReadClassLine(Bytes(line), student_.TheyOffered());
    if (!student) {
        prompts_.Message(this, tr("No More Names"));
        // The emptied name also tells BitBtn9Click not to move on, so repeated presses past the
        // end stay at the same position.
        student_.SetName(QString());
        MarkLine(-1);
        emit studentLoaded(-1);
        return;
    }
    student_.SetName(QString::fromStdString(student->name));
    student_.SetGender(student->gender);
    MarkLine(NamePosition);
    emit studentLoaded(NamePosition);
}

void ClassListPanel::BitBtn5Click() {
    // Asked before the position moves, so a refusal leaves both the position and the student as
    // they were.
    if (!MayLeave())
        return;
    NamePosition = 0;
    Load();
}

void ClassListPanel::BitBtn9Click() {
    if (!MayLeave())
        return;
    if (!student_.Name().isEmpty())
        ++NamePosition;
    Load();
}

void ClassListPanel::BitBtn11Click() {
    if (!MayLeave())
        return;
    // Held at 0, so a press on the first line loads that student again.
    NamePosition = std::max(NamePosition - 1, 0);
    Load();
}

void ClassListPanel::BitBtn8Click() {
    // Esc reaches this from anywhere in the window, so a list cleared by a stray key can be
    // brought back with Ctrl+Z in the list.
    if (clearCheck_ && !clearCheck_())
        return;
    ClearUndoably(Memo3);
}

} // namespace quillon
