/*
 * Edits a comment bank in a dialog of linked lists, with undo, a preview and a check for problems.
 * The document held by history_ is what counts: commands and typed edits change it through
 * history_, and ShowDocument() refills the widgets from it. Edits typed in place arrive by the
 * lists' itemChanged signals and are shown by ShowLater(), once the item's editor has gone.
 * filling_ mutes the lists' signals while the code itself fills or marks them, and shown_ lets a
 * newer display cancel a waiting one. Saving emits saved; done() asks before unsaved changes are
 * dropped.
 */
#include "bankedit/bank_editor_window.h"

#include "bank/bank_text.h"
#include "spelling/bank_check.h"
#include "spelling/spelling_service.h"
#include "widgets/dialog_look.h"
#include "widgets/user_prompts.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMetaObject>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

namespace {

// How near the limit the count says how many more sections the bank may hold.
constexpr int kSectionsToWarn = 3;

// The text is shortened before the quotes go round it, so the closing quote is there however long
// the text is.
QString Quoted(const QString& text) {
    return QStringLiteral("\u201C%1\u201D").arg(CutShort(text));
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the lists and boxes, never to a button the focus is not on.
    b->setAutoDefault(false);
    return b;
}

// Several keys for one command are joined, so Redo's tooltip can read "Ctrl+Y, Ctrl+Shift+Z" in
// the platform's own notation.
QString KeyText(const QList<QKeySequence>& keys) {
    QStringList texts;
    for (const QKeySequence& k : keys)
        texts << k.toString(QKeySequence::NativeText);
    return texts.join(QStringLiteral(", "));
}

} // namespace

// history_ takes the document out of file before file_ moves from it. Members are initialised in
// the order the class declares them, not the order written here, so history_ has to be declared
// ahead of file_.
BankEditorWindow::BankEditorWindow(BankFile file, SpellingService& spelling,
                                   const StudentExpansion& sample, bool theyOffered,
                                   UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), history_(file.Document()), file_(std::move(file)), spelling_(spelling),
      sample_(sample), theyOffered_(theyOffered), prompts_(prompts) {
    setObjectName(QStringLiteral("BankEditor"));
    setWindowIcon(ProgramIcon());
    const QString name = file_.path.isEmpty() ? tr("New Comment Bank")
                                              : QFileInfo(file_.path).fileName();
    // Qt replaces [*] with its mark for unsaved changes when setWindowModified(true) is in force
    // and hides it otherwise. ShowDocument() and SaveClick() switch it, so a title set anywhere
    // must keep the placeholder.
    setWindowTitle(tr("Edit Comment Bank - %1[*]").arg(name));

    auto* headerLabel = new QLabel(tr("&Header:"), this);
    HeaderEdit = new QLineEdit(this);
    HeaderEdit->setObjectName(QStringLiteral("HeaderEdit"));
    HeaderEdit->setPlaceholderText(tr("A line about the bank, shown below the report"));
    headerLabel->setBuddy(HeaderEdit);

    // ---- Sections ----
    auto* sections = new QGroupBox(tr("&Sections"), this);
    sections->setObjectName(QStringLiteral("SectionsGroup"));
    SectionList = new QListWidget(sections);
    SectionList->setObjectName(QStringLiteral("SectionList"));
    SectionList->setAccessibleName(tr("Section titles"));
    // Titles and lines are edited in place through the window's own commands, so it knows
    // when an edit is open and leaves that item alone.
    SectionList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SectionCount = new QLabel(sections);
    SectionCount->setObjectName(QStringLiteral("SectionCount"));
    SectionCount->setWordWrap(true);
    AddSectionButton = Button(tr("Add Sec&tion"), "AddSectionButton", sections);
    RenameSectionButton = Button(tr("Rena&me"), "RenameSectionButton", sections);
    RemoveSectionButton = Button(tr("Remo&ve"), "RemoveSectionButton", sections);
    SectionUpButton = Button(tr("Move Up"), "SectionUpButton", sections);
    SectionDownButton = Button(tr("Move Down"), "SectionDownButton", sections);
    auto* sectionButtons = new QGridLayout;
    sectionButtons->addWidget(AddSectionButton, 0, 0);
    sectionButtons->addWidget(RenameSectionButton, 0, 1);
    sectionButtons->addWidget(RemoveSectionButton, 0, 2);
    sectionButtons->addWidget(SectionUpButton, 1, 0);
    sectionButtons->addWidget(SectionDownButton, 1, 1);
    auto* sectionBox = new QVBoxLayout(sections);
    sectionBox->addWidget(SectionList, 1);
    sectionBox->addWidget(SectionCount);
    sectionBox->addLayout(sectionButtons);

    // ---- Lines ----
    auto* lines = new QGroupBox(tr("&Lines"), this);
    lines->setObjectName(QStringLiteral("LinesGroup"));
    LineList = new QListWidget(lines);
    LineList->setObjectName(QStringLiteral("LineList"));
    LineList->setAccessibleName(tr("Comment lines"));
    // A very long line shows shortened: editing starts from the whole line, never from that.
    LineList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LineList->setTextElideMode(Qt::ElideRight);
    AddLineButton = Button(tr("&Add Line"), "AddLineButton", lines);
    EditLineButton = Button(tr("&Edit"), "EditLineButton", lines);
    DeleteLineButton = Button(tr("&Delete"), "DeleteLineButton", lines);
    LineUpButton = Button(tr("Move &Up"), "LineUpButton", lines);
    LineDownButton = Button(tr("Move Do&wn"), "LineDownButton", lines);
    SortLinesButton = Button(tr("S&ort A to Z"), "SortLinesButton", lines);
    DuplicateLineButton = Button(tr("Dupli&cate"), "DuplicateLineButton", lines);
    LineProblems = new QLabel(lines);
    LineProblems->setObjectName(QStringLiteral("LineProblems"));
    LineProblems->setTextFormat(Qt::PlainText); // words from the bank
    LineProblems->setWordWrap(true);
    auto* lineButtons = new QHBoxLayout;
    for (QPushButton* b : {AddLineButton, EditLineButton, DeleteLineButton, DuplicateLineButton,
                           LineUpButton, LineDownButton, SortLinesButton})
        lineButtons->addWidget(b);
    lineButtons->addStretch();
    auto* lineBox = new QVBoxLayout(lines);
    lineBox->addWidget(LineList, 1);
    lineBox->addLayout(lineButtons);
    lineBox->addWidget(LineProblems);

    // ---- Preview ----
    auto* preview = new QGroupBox(tr("Preview of the selected line"), this);
    preview->setObjectName(QStringLiteral("PreviewGroup"));
    auto* sampleLabel = new QLabel(tr("Sample &name:"), preview);
    // A blank name would leave nothing to stand for the student, so the box starts with a ready
    // one. UpdatePreview() reads the box, not sample_.name, from then on.
    SampleNameEdit = new QLineEdit(sample_.name.trimmed().isEmpty() ? tr("Alex") : sample_.name,
                                   preview);
    SampleNameEdit->setObjectName(QStringLiteral("SampleNameEdit"));
    sampleLabel->setBuddy(SampleNameEdit);
    auto* previewGrid = new QGridLayout(preview);
    previewGrid->addWidget(sampleLabel, 0, 0);
    previewGrid->addWidget(SampleNameEdit, 0, 1);
    // Rows 1 and 2 are always seen, while row 3, They, depends on theyOffered_. The label is made
    // in either case because UpdatePreview() writes to all three.
    const auto previewRow = [&](int row, const QString& caption, const char* objectName) {
        auto* label = new QLabel(caption, preview);
        auto* shown = new QLabel(preview);
        shown->setObjectName(QString::fromLatin1(objectName));
        shown->setTextFormat(Qt::PlainText);
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        previewGrid->addWidget(label, row, 0, Qt::AlignTop);
        previewGrid->addWidget(shown, row, 1, Qt::AlignTop);
        label->setVisible(row < 3 || theyOffered_);
        shown->setVisible(row < 3 || theyOffered_);
        return shown;
    };
    PreviewMale = previewRow(1, tr("Male:"), "PreviewMale");
    PreviewFemale = previewRow(2, tr("Female:"), "PreviewFemale");
    PreviewThey = previewRow(3, tr("They:"), "PreviewThey");
    // The caption is kept as a member because UpdatePreview() shows and hides it together with
    // LineUses. Both start hidden, as there is nothing to say until SetClassUses() supplies a
    // function and a line is selected.
    lineUsesCaption_ = new QLabel(tr("Class:"), preview);
    LineUses = new QLabel(preview);
    LineUses->setObjectName(QStringLiteral("LineUses"));
    LineUses->setTextFormat(Qt::PlainText);
    lineUsesCaption_->hide();
    LineUses->hide();
    previewGrid->addWidget(lineUsesCaption_, 4, 0, Qt::AlignTop);
    previewGrid->addWidget(LineUses, 4, 1, Qt::AlignTop);
    previewGrid->setColumnStretch(1, 1);
    previewGrid->setRowStretch(5, 1);

    // ---- Problems ----
    auto* problems = new QGroupBox(tr("P&roblems"), this);
    problems->setObjectName(QStringLiteral("ProblemsGroup"));
    ProblemList = new QListWidget(problems);
    ProblemList->setObjectName(QStringLiteral("ProblemList"));
    ProblemList->setAccessibleName(tr("Problems in the bank"));
    // The mark of a line with a problem is no taller than its text.
    for (QListWidget* list : {SectionList, LineList}) {
        const int side = list->fontMetrics().height();
        list->setIconSize(QSize(side, side));
    }
    auto* problemBox = new QVBoxLayout(problems);
    problemBox->addWidget(ProblemList);

    UndoButton = Button(tr("Undo"), "UndoButton", this);
    RedoButton = Button(tr("Redo"), "RedoButton", this);
    SaveButton = Button(tr("Save"), "SaveButton", this);
    CloseButton = Button(tr("Close"), "CloseButton", this);

    auto* top = new QHBoxLayout;
    top->addWidget(headerLabel);
    top->addWidget(HeaderEdit, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(sections, 1);
    middle->addWidget(lines, 3);
    auto* lower = new QHBoxLayout;
    lower->addWidget(preview, 3);
    lower->addWidget(problems, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(UndoButton);
    bottom->addWidget(RedoButton);
    bottom->addStretch();
    bottom->addWidget(SaveButton);
    bottom->addWidget(CloseButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(middle, 3);
    all->addLayout(lower, 1);
    all->addLayout(bottom);
    resize(960, 640);

    // ---- Commands and their keys ----
    // A command given by its key while a line is typed in place takes that line first.
    const auto on = [this](QPushButton* b, auto handler) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            FinishEditing();
            handler();
        });
    };
    on(AddSectionButton, [this] { AddSectionClick(); });
    on(RenameSectionButton, [this] { RenameSectionClick(); });
    on(RemoveSectionButton, [this] { RemoveSectionClick(); });
    on(SectionUpButton, [this] { MoveSection(-1); });
    on(SectionDownButton, [this] { MoveSection(1); });
    on(AddLineButton, [this] { AddLineClick(); });
    on(EditLineButton, [this] { EditLineClick(); });
    on(DeleteLineButton, [this] { DeleteLineClick(); });
    on(LineUpButton, [this] { MoveLine(-1); });
    on(LineDownButton, [this] { MoveLine(1); });
    on(SortLinesButton, [this] { SortLinesClick(); });
    on(DuplicateLineButton, [this] { DuplicateLineClick(); });
    on(UndoButton, [this] { UndoClick(); });
    on(RedoButton, [this] { RedoClick(); });
    on(SaveButton, [this] { SaveClick(); });
    on(CloseButton, [this] { reject(); });

    AddKey(AddSectionButton, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)});
    AddKey(RenameSectionButton, {QKeySequence(Qt::CTRL | Qt::Key_R)});
    AddKey(RemoveSectionButton, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)});
    AddKey(SectionUpButton, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)});
    AddKey(SectionDownButton, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)});
    AddKey(AddLineButton, {QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::Key_Insert)});
    // Passing false gives the button its tooltip without a window-wide key. F2 and Delete mean one
    // thing in the line list and another in the section list, so they are bound to each list
    // below; a window-wide binding would clash with those.
    AddKey(EditLineButton, {QKeySequence(Qt::Key_F2)}, false);
    AddKey(DeleteLineButton, {QKeySequence(Qt::Key_Delete)}, false);
    AddKey(LineUpButton, {QKeySequence(Qt::CTRL | Qt::Key_Up)});
    AddKey(LineDownButton, {QKeySequence(Qt::CTRL | Qt::Key_Down)});
    AddKey(SortLinesButton, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)});
    AddKey(DuplicateLineButton, {QKeySequence(Qt::CTRL | Qt::Key_D)});
    AddKey(UndoButton, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    AddKey(RedoButton, {QKeySequence(Qt::CTRL | Qt::Key_Y),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    AddKey(SaveButton, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    CloseButton->setToolTip(tr("Close (Esc)"));
    // Delete, F2 and Enter act on the list they are pressed in.
    AddWidgetKey(LineList, QKeySequence(Qt::Key_Delete), [this] { DeleteLineClick(); });
    AddWidgetKey(LineList, QKeySequence(Qt::Key_F2), [this] { EditLineClick(); });
    AddWidgetKey(LineList, QKeySequence(Qt::Key_Return), [this] { EditLineClick(); });
    AddWidgetKey(LineList, QKeySequence(Qt::Key_Enter), [this] { EditLineClick(); });
    AddWidgetKey(SectionList, QKeySequence(Qt::Key_Delete), [this] { RemoveSectionClick(); });
    AddWidgetKey(SectionList, QKeySequence(Qt::Key_F2), [this] { RenameSectionClick(); });
    // Enter on a section moves on to its lines instead of opening the title for editing, which is
    // what F2 does.
    AddWidgetKey(SectionList, QKeySequence(Qt::Key_Return), [this] { LineList->setFocus(); });
    AddWidgetKey(SectionList, QKeySequence(Qt::Key_Enter), [this] { LineList->setFocus(); });
    AddWidgetKey(ProblemList, QKeySequence(Qt::Key_Return),
                 [this] { ProblemChosen(ProblemList->currentItem()); });

    // A new section needs its lines filled in first, because the steps after it read the current
    // line. The fresh items carry no marks, so ShowProblems() sets them again. CheckBank() is not
    // needed: the selection moved but the document did not change. While filling_ is set, the code
    // that fills the list does these steps itself.
    connect(SectionList, &QListWidget::currentRowChanged, this, [this] {
        if (filling_)
            return;
        FillLines(0);
        ShowProblems();
        UpdateCommands();
        UpdatePreview();
    });
    // The marks and the problem list do not depend on the chosen line, so just the text below the
    // lines, the buttons and the preview are refreshed.
    connect(LineList, &QListWidget::currentRowChanged, this, [this] {
        if (filling_)
            return;
        UpdateLineProblems();
        UpdateCommands();
        UpdatePreview();
    });
    connect(SectionList, &QListWidget::itemChanged, this, &BankEditorWindow::SectionItemChanged);
    connect(LineList, &QListWidget::itemChanged, this, &BankEditorWindow::LineItemChanged);
    for (QListWidget* list : {SectionList, LineList}) {
        // The flag is cleared at once, so that marking the list's items is allowed again as soon
        // as the editor closes. EditorClosed() below is queued instead: it may refill the list,
        // which must wait until the view has finished with the editor.
        connect(list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                [this, list] { (list == LineList ? editingLine_ : editingSection_) = false; });
        connect(list->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                &BankEditorWindow::EditorClosed, Qt::QueuedConnection);
    }
    connect(SectionList, &QListWidget::itemDoubleClicked, this, [this] { RenameSectionClick(); });
    connect(ProblemList, &QListWidget::itemDoubleClicked, this, &BankEditorWindow::ProblemChosen);
    connect(LineList, &QListWidget::itemDoubleClicked, this, [this] { EditLineClick(); });
    connect(HeaderEdit, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the box merely loses the focus, and SaveClick() and
        // done() emit it by hand. Comparing with the stored header first keeps such repeats from
        // becoming changes. A bank without a header counts as having an empty one, so leaving the
        // box empty does not create one.
        const std::string text = ForFile(HeaderEdit->text());
        const std::optional<std::string> before = Document().Header();
        if (BankDocument::OneLine(text) == before.value_or(std::string()))
            return;
        Change(tr("Change Header"),
               [text](BankDocument& d) {
                   // The result tells the history whether anything changed, so it is taken from
                   // the document before and after, not from the typed text.
                   const std::optional<std::string> was = d.Header();
                   d.SetHeader(text);
                   return d.Header() != was;
               },
               CurrentSection(), CurrentLine());
    });
    connect(SampleNameEdit, &QLineEdit::textChanged, this, &BankEditorWindow::UpdatePreview);

    // The words are looked up once the dictionary is open; it opens on its own thread.
    connect(&spelling_, &SpellingService::opened, this, [this] {
        CheckBank();
        ShowProblems();
    });
    connect(&spelling_, &SpellingService::wordsChanged, this, [this] {
        CheckBank();
        ShowProblems();
    });
    // Both signals are connected before the opening is asked for, so the news that the dictionary
    // is open cannot be missed. The bank is first checked by ShowDocument() below without waiting
    // for it, and checked again when opened arrives.
    if (spelling_.Available() && !spelling_.IsOpen())
        spelling_.OpenLater();

    // Comes last because it writes to nearly every widget made above and relies on their being set
    // up. For a bank without sections it leaves both lists empty and nothing selected.
    ShowDocument(0, 0);
    SectionList->setFocus(Qt::OtherFocusReason);
}

// Gives a button its tooltip and, when bind is true, its keys. The mnemonic mark is taken out of
// the caption, so "Rena&me" with Ctrl+R reads "Rename (Ctrl+R)". The tooltip is made once, so it
// keeps the plain name when UpdateCommands() later changes the text of Undo and Redo.
void BankEditorWindow::AddKey(QPushButton* button, const QList<QKeySequence>& keys,
                              bool bind) {
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text().remove(QLatin1Char('&')),
                                                     KeyText(keys)));
    if (!bind)
        return; // bound on the list it belongs to
    auto* action = new QAction(button);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    // The key presses the button instead of calling the command, so it passes through
    // FinishEditing() like a mouse click and does nothing while the button is disabled.
    // UpdateCommands() thereby governs these keys as well.
    connect(action, &QAction::triggered, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

// The key works only while the widget itself has the focus. When an item is open for editing, the
// focus is in its editor, so Delete removes a character there and not the whole line. These keys
// skip the buttons and their enabled state, so the command behind each must check the selection
// itself.
QAction* BankEditorWindow::AddWidgetKey(QWidget* widget, const QKeySequence& key,
                                        const std::function<void()>& run) {
    auto* action = new QAction(widget);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    widget->addAction(action);
    connect(action, &QAction::triggered, this, run);
    return action;
}

// Text typed by the user goes through here on its way into the document, whether header, title or
// comment. The document supplies the conversion, and DecodeBankText() is its counterpart when text
// is shown.
std::string BankEditorWindow::ForFile(const QString& text) const {
    return Document().ForFile(text.toStdString());
}

QString BankEditorWindow::TitleShown(int section) const {
    return DecodeBankText(Document().Title(section));
}

// Gives -1 when nothing is selected, and also when the row is not in the document yet. With 3
// sections, a new item being typed at the end is row 3, which fails the test against the count.
// Callers can therefore use any result that is not negative as an index into the document.
int BankEditorWindow::CurrentSection() const {
    const int row = SectionList->currentRow();
    return row >= 0 && row < Document().SectionCount() ? row : -1;
}

// Follows the same rule as CurrentSection(), and a missing section also gives -1. A line that is
// not negative thus implies a valid section, which is why the line commands test the line alone.
int BankEditorWindow::CurrentLine() const {
    const int section = CurrentSection();
    const int row = LineList->currentRow();
    return section >= 0 && row >= 0 && row < Document().CommentCount(section) ? row : -1;
}

void BankEditorWindow::SelectLine(int section, int line) {
    SectionList->setCurrentRow(section);
    LineList->setCurrentRow(line);
}

// The usual route for a command: apply a named change, then show the result with the given section
// and line selected. Callers work out that selection before the document changes, so it has to be
// the position wanted afterwards. When Apply() reports no change, the lists and the selection stay
// as they are. It refills the lists at once, so it must not be called from a handler of an item's
// own signal; those use ShowLater().
bool BankEditorWindow::Change(const QString& what,
                              const std::function<bool(BankDocument&)>& change, int section,
                              int line) {
    if (!history_.Apply(what.toStdString(), change))
        return false;
    ShowDocument(section, line);
    return true;
}

// Used by the handlers of typed edits, where filling the list at once would delete the item whose
// signal is being handled. If shown_ is 7 when the call is queued and a command then shows its own
// result, shown_ becomes 8 and the queued call does nothing, so the command's selection is not
// overridden.
void BankEditorWindow::ShowLater(int section, int line) {
    // Once the editor that gave the change has gone; a change shown meanwhile is newer.
    const int shown = shown_;
    QMetaObject::invokeMethod(
        this,
        [this, shown, section, line] {
            if (shown == shown_)
                ShowDocument(section, line);
        },
        Qt::QueuedConnection);
}

// The flag is set before the editor opens, so that FinishEditing() and ShowProblems() know of it
// from the start; closeEditor clears it. editItem() opens an editor in spite of NoEditTriggers,
// but the item needs Qt::ItemIsEditable, which the fill methods and both Add commands set.
void BankEditorWindow::StartEditing(QListWidget* list, QListWidgetItem* item) {
    (list == LineList ? editingLine_ : editingSection_) = true;
    list->setFocus(Qt::OtherFocusReason);
    list->editItem(item);
}

// Does nothing when no item is open. Otherwise the editor commits as it loses the focus, and the
// itemChanged handler has put the text in the document by the time this returns. The lists are not
// refilled yet, as that waits in ShowLater().
void BankEditorWindow::FinishEditing() {
    // Taking the focus from the editor hands its text over at once.
    if (editingLine_)
        LineList->setFocus(Qt::OtherFocusReason);
    if (editingSection_)
        SectionList->setFocus(Qt::OtherFocusReason);
}

// Redraws the whole window from the document, in an order that matters. Raising shown_ cancels the
// calls waiting in ShowLater(). CheckBank() must run before ShowProblems(), which shows its
// results, and FillSections() before FillLines(), which reads the selected section. Commands and
// preview come last because they depend on both selections.
void BankEditorWindow::ShowDocument(int section, int line) {
    ++shown_;
    const BankDocument& doc = Document();
    // A header box with the focus is left alone, so a refill does not replace what is being typed
    // there.
    if (!HeaderEdit->hasFocus())
        HeaderEdit->setText(DecodeBankText(doc.Header().value_or(std::string())));
    setWindowModified(history_.Modified());
    CheckBank();
    // With 3 sections, a request for 5 selects 2 and one for -1 selects 0. For an empty bank the
    // result is 0, which FillSections() ignores. The line is passed on as it is, because
    // FillLines() knows how many there are.
    FillSections(std::clamp(section, 0, std::max(doc.SectionCount() - 1, 0)));
    FillLines(line);
    ShowProblems();
    UpdateCommands();
    UpdatePreview();
}

// Clearing and filling the list moves the current row, and filling_ keeps that from refilling the
// lines half way through. A title being added lives in the list alone, so clearing removes it and
// addingSection_ has to be reset with it.
void BankEditorWindow::FillSections(int section) {
    filling_ = true;
    addingSection_ = false;
    SectionList->clear();
    for (int k = 0; k < Document().SectionCount(); ++k) {
        auto* item = new QListWidgetItem(TitleShown(k), SectionList);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    if (Document().SectionCount() > 0)
        SectionList->setCurrentRow(section);
    filling_ = false;

    const int count = Document().SectionCount();
    // The text grows more pressing as the room runs out: with 4 places left just the count is
    // shown, with 3 or 2 the number left is added, and 1 and 0 have wordings of their own.
    const int left = kMaxSections - count;
    QString text = tr("%1 of %2 sections").arg(count).arg(kMaxSections);
    if (left == 0)
        text += tr(": the most a bank can hold. Remove a section to add another.");
    else if (left == 1)
        text += tr(": one more can be added, the last a bank can hold.");
    else if (left <= kSectionsToWarn)
        text += tr(": %1 more can be added before the most a bank can hold.").arg(left);
    SectionCount->setText(text);
}

// Fills the list for the section selected now, so that selection must be right beforehand. With no
// section the list stays empty.
void BankEditorWindow::FillLines(int line) {
    filling_ = true;
    addingLine_ = false;
    LineList->clear();
    const int section = CurrentSection();
    if (section >= 0) {
        const std::vector<std::string> comments = Document().Comments(section);
        for (const std::string& c : comments) {
            // The item may hold a shortened text, so it is for display. Code that needs the real
            // line reads it from the document by its row, as EditLineClick() and UpdatePreview()
            // do.
            auto* item = new QListWidgetItem(CutShort(DecodeBankText(c)), LineList);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        if (!comments.empty())
            LineList->setCurrentRow(std::clamp(line, 0, static_cast<int>(comments.size()) - 1));
    }
    filling_ = false;
}

// Sets the buttons from the document and both selections, so it must run after either changes.
// Keys bound by AddKey() obey these states too, since they work through the buttons.
void BankEditorWindow::UpdateCommands() {
    const int count = Document().SectionCount();
    const int section = CurrentSection();
    const int lines = section >= 0 ? Document().CommentCount(section) : 0;
    const int line = CurrentLine();
    AddSectionButton->setEnabled(count < kMaxSections);
    RenameSectionButton->setEnabled(section >= 0);
    RemoveSectionButton->setEnabled(section >= 0);
    // The ends of the list need care: the first section cannot go up, and the last cannot go down.
    // With 3 sections and section 2 selected, 2 + 1 < 3 is false, so Move Down is off. The line
    // buttons follow the same pattern.
    SectionUpButton->setEnabled(section > 0);
    SectionDownButton->setEnabled(section >= 0 && section + 1 < count);
    AddLineButton->setEnabled(section >= 0);
    EditLineButton->setEnabled(line >= 0);
    DeleteLineButton->setEnabled(line >= 0);
    DuplicateLineButton->setEnabled(line >= 0);
    LineUpButton->setEnabled(line > 0);
    LineDownButton->setEnabled(line >= 0 && line + 1 < lines);
    SortLinesButton->setEnabled(lines > 1);
    UndoButton->setEnabled(history_.CanUndo());
    RedoButton->setEnabled(history_.CanRedo());
    // The button names the step it would take back, using the name given to the history when the
    // change was made.
    UndoButton->setText(history_.CanUndo()
                            ? tr("Undo %1").arg(QString::fromStdString(history_.UndoName()))
                            : tr("Undo"));
    RedoButton->setText(history_.CanRedo()
                            ? tr("Redo %1").arg(QString::fromStdString(history_.RedoName()))
                            : tr("Redo"));
}

// Reads the line from the document and not from the list, so the whole line is expanded even where
// the list shows it shortened. Shortening is applied again at the end, to the expanded text.
void BankEditorWindow::UpdatePreview() {
    const int section = CurrentSection();
    const int line = CurrentLine();
    const QString name = SampleNameEdit->text().trimmed();
    const QString text = section >= 0 && line >= 0
                             ? DecodeBankText(Document().Comment(section, line))
                             : QString();
    struct Row {
        QLabel* label;
        Gender gender;
        QString caption;
    };
    const Row rows[] = {{PreviewMale, Gender::Male, tr("Male")},
                        {PreviewFemale, Gender::Female, tr("Female")},
                        {PreviewThey, Gender::They, tr("They")}};
    for (const Row& row : rows) {
        QString shown;
        if (section < 0 || line < 0) {
            shown = tr("Choose a line to see it here.");
        } else if (name.isEmpty()) {
            shown = tr("Type a sample name to see the line for a student.");
        } else {
            // Each row starts from a fresh copy of sample_, changing the name and gender and
            // asking for empty results to be reported; everything else in the sample applies to
            // all three rows alike.
            StudentExpansion student = sample_;
            student.name = name;
            student.gender = row.gender;
            student.reportEmpty = true;
            shown = CutShort(student.Expand(text).value_or(QString()));
        }
        row.label->setText(shown);
        // The text can be selected, so the label takes the focus: heard with its gender.
        row.label->setAccessibleName(QStringLiteral("%1: %2").arg(row.caption, shown));
    }
    // The function is optional and is asked only when a line is selected. An empty answer hides
    // the caption as well, so no bare "Class:" is left.
    const QString uses = uses_ && section >= 0 && line >= 0 ? uses_(text) : QString();
    LineUses->setText(uses);
    LineUses->setVisible(!uses.isEmpty());
    lineUsesCaption_->setVisible(!uses.isEmpty());
}

// The constructor has already drawn the preview without this function, so it is drawn again here.
// uses is stored and called on later previews too, so whatever it refers to has to outlive the
// window.
void BankEditorWindow::SetClassUses(std::function<QString(const QString& line)> uses) {
    uses_ = std::move(uses);
    UpdatePreview();
}

// ---- Problems ----

void BankEditorWindow::CheckBank() {
    // Collects the findings afresh, so nothing from an earlier state of the document survives.
    // problems_ is keyed by section and line, with line -1 for the title, and otherProblems_ takes
    // the header's and those without a place. This fills the stores and shows nothing, so
    // ShowProblems() must follow.
    problems_.clear();
    otherProblems_.clear();
    const BankDocument& doc = Document();
    std::vector<BankLineOwner> owners;
    // The checker works on plain text, while the window needs sections and lines. GrammarText()
    // therefore also reports what each line of that text belongs to, and the loop below uses this
    // to place what the checker finds.
    const std::string text = doc.GrammarText(&owners);
    // Holding the shared pointer here keeps the speller alive until the check is over, although
    // the loop is given just the raw pointer.
    const std::shared_ptr<const Speller> speller = spelling_.SharedSpeller();
    for (const BankCheckEntry& e : CheckCommentBank(text, speller.get(), sample_.words)) {
        QString what;
        switch (e.problem) {
        case BankProblem::UnknownWord:
            what = tr("Unknown word %1").arg(Quoted(QString::fromStdString(e.word)));
            break;
        case BankProblem::EmptyTitle:
            what = tr("The section has no title");
            break;
        case BankProblem::LongLine:
            what = tr("The line is %1 characters long (more than %2)")
                       .arg(QLocale().toString(static_cast<qulonglong>(e.characters)),
                            QLocale().toString(static_cast<qulonglong>(kLongBankLine)));
            break;
        case BankProblem::NoClosingLine:
            what = e.lastLineLost ? tr("The last section has no closing \" line, so the file's "
                                       "last line is not read")
                                  : tr("The last section has no closing \" line");
            break;
        case BankProblem::TooManySections:
            what = tr("The file goes on after the fifteenth section; the rest is not read");
            break;
        }
        const std::size_t index = static_cast<std::size_t>(e.line - 1);
        const BankLineOwner owner = index < owners.size() ? owners[index] : BankLineOwner{};
        if (owner.kind == BankLineOwner::Title)
            problems_[{owner.section, -1}] << what;
        else if (owner.kind == BankLineOwner::Comment)
            problems_[{owner.section, owner.line}] << what;
        else if (owner.kind == BankLineOwner::Header)
            otherProblems_ << tr("Header: %1").arg(what);
        else
            otherProblems_ << what;
    }
    // Hazards come from the document with their section and line already known, so they need no
    // owner. A negative section means there is no place to jump to.
    for (const BankHazardAt& h : doc.Hazards()) {
        const QString what = DescribeHazard(h, doc);
        if (h.section >= 0)
            problems_[{h.section, h.line}] << what;
        else
            otherProblems_ << what;
    }
}

// Looks up with find() because this is a const method, and so that asking about a line without
// problems adds no empty entry.
QStringList BankEditorWindow::ProblemsAt(int section, int line) const {
    const auto found = problems_.find({section, line});
    return found == problems_.end() ? QStringList() : found->second;
}

// Returns the rows as shown, place included. For a bank without problems that is one row saying
// so, not an empty list.
QStringList BankEditorWindow::AllProblems() const {
    QStringList out;
    for (int row = 0; row < ProblemList->count(); ++row)
        out << ProblemList->item(row)->text();
    return out;
}

// Shows what CheckBank() last stored: marks on the items, the full list, and the text for the
// selected line. It checks nothing itself, so after a change of the document CheckBank() has to
// run first.
void BankEditorWindow::ShowProblems() {
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    const auto mark = [&](QListWidgetItem* item, const QStringList& found) {
        const QString text = found.join(QLatin1Char('\n'));
        item->setIcon(found.isEmpty() ? QIcon() : warning);
        item->setToolTip(text);
        item->setData(Qt::AccessibleDescriptionRole, text);
    };
    // The earlier value is put back at the end instead of false, so a caller that is itself
    // filling a list stays muted.
    const bool wasFilling = filling_;
    filling_ = true; // marking items is no edit of them
    // A list with an item open for editing is left alone: marking the item would put its old
    // text back in the editor. It is marked again when the edit is taken.
    for (int k = 0; !editingSection_ && k < SectionList->count(); ++k)
        mark(SectionList->item(k), ProblemsAt(k, -1));
    const int section = CurrentSection();
    for (int j = 0; !editingLine_ && section >= 0 && j < LineList->count(); ++j)
        mark(LineList->item(j), ProblemsAt(section, j));
    filling_ = wasFilling;

    // problemPlaces_ runs parallel to the rows of ProblemList, and ProblemChosen() relies on that:
    // each row added for a problem needs its place added in the same step. Places of (-1, -1)
    // stand for problems that lead nowhere.
    ProblemList->clear();
    problemPlaces_.clear();
    for (const QString& p : otherProblems_) {
        ProblemList->addItem(p);
        problemPlaces_ << std::pair<int, int>(-1, -1);
    }
    for (const auto& [place, found] : problems_) {
        const auto& [k, j] = place;
        const QString where = j < 0 ? tr("%1, title").arg(Quoted(TitleShown(k)))
                                    : tr("%1, line %2").arg(Quoted(TitleShown(k))).arg(j + 1);
        for (const QString& p : found) {
            ProblemList->addItem(QStringLiteral("%1: %2").arg(where, p));
            problemPlaces_ << place;
        }
    }
    if (ProblemList->count() == 0)
        ProblemList->addItem(tr("No problems found."));
    UpdateLineProblems();
}

void BankEditorWindow::UpdateLineProblems() {
    const int section = CurrentSection();
    const int line = CurrentLine();
    // With no line selected, as in an empty section, the problems of the section's title are shown
    // instead.
    const QStringList found = line >= 0 ? ProblemsAt(section, line) : ProblemsAt(section, -1);
    LineProblems->setText(found.isEmpty() ? QString() : found.join(QLatin1Char('\n')));
    LineProblems->setVisible(!found.isEmpty());
}

// Takes the user to the place of a problem. There may be no item, when Enter is pressed with none
// current. The row saying that no problems were found has no entry in problemPlaces_, so the test
// against its size stops there, and the negative section stops rows without a place.
void BankEditorWindow::ProblemChosen(QListWidgetItem* item) {
    const int row = item ? ProblemList->row(item) : -1;
    if (row < 0 || row >= problemPlaces_.size() || problemPlaces_[row].first < 0)
        return;
    const auto [section, line] = problemPlaces_[row];
    // A title has line -1, which becomes 0 for the selection; the focus then goes to the section
    // list, so that F2 edits the title at once.
    SelectLine(section, std::max(line, 0));
    if (line < 0)
        SectionList->setFocus(Qt::OtherFocusReason);
    else
        LineList->setFocus(Qt::OtherFocusReason);
}

// ---- Sections ----

void BankEditorWindow::AddSectionClick() {
    // The button is off when the bank is full, but it can still be on while a new title is being
    // typed. Pressing it then commits that title, which may take the last place just before this
    // test.
    if (Document().SectionCount() >= kMaxSections) {
        prompts_.Message(this, tr("A comment bank holds at most %1 sections. Remove one to add "
                                  "another.")
                                   .arg(kMaxSections));
        return;
    }
    // The new section goes below the selected one, or to row 0 when none is selected, as -1 + 1 is
    // 0. Until its title is typed it exists in the list alone, so filling_ hides the change of
    // row: the row would otherwise be read as the document's section of that index, and the wrong
    // lines shown.
    const int at = CurrentSection() + 1;
    filling_ = true;
    auto* item = new QListWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    SectionList->insertItem(at, item);
    SectionList->setCurrentItem(item);
    filling_ = false;
    LineList->clear();
    // Tells SectionItemChanged() to add a section at this row instead of renaming the one that has
    // that index in the document.
    addingSection_ = true;
    StartEditing(SectionList, item);
}

void BankEditorWindow::RenameSectionClick() {
    // Titles are listed in full, unlike lines, so the item's own text can be edited without
    // fetching it again.
    if (QListWidgetItem* item = SectionList->currentItem())
        StartEditing(SectionList, item);
}

// Takes a title typed in place, either as a new section or as a new name. It calls the history
// directly instead of Change(), which would refill the list while this item and its editor are
// still in use.
void BankEditorWindow::SectionItemChanged(QListWidgetItem* item) {
    if (filling_)
        return;
    const int row = SectionList->row(item);
    const QString text = item->text();
    // The list is filled again once the editor has gone.
    if (addingSection_) {
        addingSection_ = false;
        // A blank new title adds nothing to the document. ShowLater() then refills the list from
        // it, and the unfinished row is gone.
        if (!text.trimmed().isEmpty())
            history_.Apply(tr("Add Section").toStdString(), [this, row, text](BankDocument& d) {
                return d.AddSection(row, ForFile(text));
            });
    } else {
        history_.Apply(tr("Rename Section").toStdString(), [this, row, text](BankDocument& d) {
            return d.RenameSection(row, ForFile(text));
        });
    }
    ShowLater(row, 0);
}

void BankEditorWindow::RemoveSectionClick() {
    const int section = CurrentSection();
    if (section < 0)
        return;
    // The selection stays at the same index, where the next section moves up, unless the last one
    // goes. Of 4 sections, removing 1 selects 1 and removing 3 selects 2. Removing the only one
    // gives -1, raised to 0. The count is read before Change() removes anything.
    Change(tr("Remove Section"), [section](BankDocument& d) { return d.RemoveSection(section); },
           std::max(section - (section + 1 >= Document().SectionCount() ? 1 : 0), 0), 0);
}

void BankEditorWindow::MoveSection(int step) {
    const int section = CurrentSection();
    if (section < 0)
        return;
    // The selection moves with the section, and the current line is passed on so the same comment
    // stays selected. Repeated presses thus keep moving the same section.
    Change(tr("Move Section"),
           [section, step](BankDocument& d) { return d.MoveSection(section, section + step); },
           section + step, CurrentLine());
}

// ---- Lines ----

void BankEditorWindow::AddLineClick() {
    const int section = CurrentSection();
    if (section < 0)
        return;
    const int at = CurrentLine() + 1;
    filling_ = true;
    auto* item = new QListWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    LineList->insertItem(at, item);
    LineList->setCurrentItem(item);
    filling_ = false;
    addingLine_ = true;
    StartEditing(LineList, item);
}

void BankEditorWindow::EditLineClick() {
    if (CurrentLine() < 0)
        return;
    // The whole line is edited, not the shortened text a very long one shows.
    QListWidgetItem* item = LineList->currentItem();
    // Putting the full text in the item raises itemChanged, which without filling_ would be taken
    // as an edit by the user. The full text has to be there before the editor opens, or a
    // shortened line would be saved in place of the whole one.
    filling_ = true;
    item->setText(DecodeBankText(Document().Comment(CurrentSection(), CurrentLine())));
    filling_ = false;
    StartEditing(LineList, item);
}

// Takes a line typed in place. A new line is added unless blank, an existing line left blank is
// refused with a message, and other text replaces the old. In each case ShowLater() then refills
// the list, which drops an unused row and brings back the stored text of a refused edit.
void BankEditorWindow::LineItemChanged(QListWidgetItem* item) {
    if (filling_)
        return;
    const int section = CurrentSection();
    const int row = LineList->row(item);
    const QString text = item->text();
    if (addingLine_) {
        addingLine_ = false;
        if (!text.trimmed().isEmpty())
            history_.Apply(tr("Add Line").toStdString(), [this, section, row, text](BankDocument& d) {
                return d.AddComment(section, row, ForFile(text));
            });
    } else if (text.trimmed().isEmpty()) {
        // Queued so that the message opens once the editor has finished handing over its text, not
        // in the middle of that.
        QMetaObject::invokeMethod(
            this,
            [this] {
                prompts_.Message(this, tr("A comment line cannot be empty. Use Delete to take "
                                          "the line out."));
            },
            Qt::QueuedConnection);
    } else {
        history_.Apply(tr("Edit Line").toStdString(), [this, section, row, text](BankDocument& d) {
            return d.SetComment(section, row, ForFile(text));
        });
    }
    ShowLater(section, row);
}

// Runs after each in-place edit, queued. When the text was taken, the itemChanged handler has
// already cleared the flag, so nothing happens here; a flag still set means the edit was given up.
void BankEditorWindow::EditorClosed() {
    // An edit ended with nothing typed (or Esc): the line or section it would have made goes.
    if (addingLine_ || addingSection_) {
        addingLine_ = addingSection_ = false;
        ShowDocument(CurrentSection(), CurrentLine());
    }
}

void BankEditorWindow::DeleteLineClick() {
    const int section = CurrentSection();
    const int line = CurrentLine();
    if (line < 0)
        return;
    // The line below moves up into the same index, so that index stays selected. Of 5 lines,
    // deleting 2 selects 2 and deleting 4 selects 3. Deleting the only line gives -1, which is
    // harmless because FillLines() selects nothing in an empty section.
    const int after = line + 1 < Document().CommentCount(section) ? line : line - 1;
    Change(tr("Delete Line"),
           [section, line](BankDocument& d) { return d.RemoveComment(section, line); }, section,
           after);
}

void BankEditorWindow::MoveLine(int step) {
    const int section = CurrentSection();
    const int line = CurrentLine();
    if (line < 0)
        return;
    // The selection is given the line's new index, so pressing the key again moves the same line
    // on.
    Change(tr("Move Line"),
           [section, line, step](BankDocument& d) {
               return d.MoveComment(section, line, line + step);
           },
           section, line + step);
}

void BankEditorWindow::SortLinesClick() {
    const int section = CurrentSection();
    if (section < 0)
        return;
    // The sort is a single step for Undo. The old index would point at some other comment
    // afterwards, so the selection goes to the top.
    Change(tr("Sort Lines"), [section](BankDocument& d) { return d.SortComments(section); },
           section, 0);
}

void BankEditorWindow::DuplicateLineClick() {
    const int section = CurrentSection();
    const int line = CurrentLine();
    if (line < 0)
        return;
    // The selection goes to the row just below the original, ready for F2.
    Change(tr("Duplicate Line"),
           [section, line](BankDocument& d) { return d.DuplicateComment(section, line); },
           section, line + 1);
}

// ---- Undo, saving, closing ----

void BankEditorWindow::UndoClick() {
    // The selection is read after the document has gone back, so the old rows are tested against
    // the new counts. If the undone step had added section 3, only 0 to 2 remain, CurrentSection()
    // gives -1 and ShowDocument() selects section 0.
    if (history_.Undo())
        ShowDocument(CurrentSection(), CurrentLine());
}

void BankEditorWindow::RedoClick() {
    // Works as UndoClick() does, with the selection tested against the document after the step is
    // redone.
    if (history_.Redo())
        ShowDocument(CurrentSection(), CurrentLine());
}

bool BankEditorWindow::SaveClick() {
    // What is being typed counts: a line open in place, or the header.
    FinishEditing();
    // The focus stays in the header box, so its signal is emitted by hand to run the handler that
    // stores the text. If the header is unchanged, that handler does nothing.
    if (HeaderEdit->hasFocus())
        emit HeaderEdit->editingFinished();
    // When saving fails or is given up, the history stays marked as modified, so the window still
    // asks before closing.
    if (!SaveBank(this, prompts_, file_, Document()))
        return false;
    // The order matters: the history is marked saved before listeners are told, so a handler of
    // saved finds the window already in its saved state. The title is made again from file_.path,
    // since a new bank started without one.
    history_.MarkSaved();
    setWindowTitle(tr("Edit Comment Bank - %1[*]").arg(QFileInfo(file_.path).fileName()));
    setWindowModified(false);
    emit saved(file_.path);
    return true;
}

// Close, Esc and the window's own close button all reach this through reject(), so the question is
// asked in one place. Open edits are taken first, or a line still being typed would not count as a
// change. Returning without calling QDialog::done() keeps the window open.
void BankEditorWindow::done(int result) {
    FinishEditing();
    if (HeaderEdit->hasFocus())
        emit HeaderEdit->editingFinished();
    if (history_.Modified() &&
        !prompts_.Choose(this, tr("Edit Comment Bank"),
                         tr("The changes to the comment bank are not saved. Close without "
                            "saving them?"),
                         tr("Close Without Saving"), tr("Keep Editing")))
        return;
    QDialog::done(result);
}

} // namespace quillon
