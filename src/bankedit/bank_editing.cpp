/*
 * Joins the bank editor and the Add to Bank dialog to the main window's panels. Both menu actions
 * run their command inside guard_, and both start from the bank path in the shared values. Editing
 * hands the file to a modal editor, whose saved signal leads to Reload(). Adding takes text from
 * the report, generalises it for the student, lets the dialog settle line and section, then
 * changes a document read afresh from the disk, saves it and reloads it.
 */
#include "bankedit/bank_editing.h"

#include "bank/keep_sentence.h"
#include "bank/section_area.h"
#include "bank/tab_control.h"
#include "bankedit/add_to_bank_dialog.h"
#include "bankedit/bank_editor_window.h"
#include "bankedit/bank_file.h"
#include "common/shared_values.h"
#include "compose/agreement.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "widgets/user_prompts.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextCursor>

namespace quillon {

BankEditing::BankEditing(WindowPanels panels, SharedValues& values, SpellingService& spelling,
                         UserPrompts& prompts, Guard guard, QWidget* window)
    : QObject(window), panels_(panels), values_(values), spelling_(spelling), prompts_(prompts),
      guard_(std::move(guard)), window_(window) {
    setObjectName(QStringLiteral("BankEditing"));
    EditBankItem = new QAction(tr("Edit Comment Bank..."), window_);
    EditBankItem->setObjectName(QStringLiteral("EditBankItem"));
    EditBankItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    EditBankItem->setShortcutContext(Qt::WindowShortcut);
    connect(EditBankItem, &QAction::triggered, this,
            [this] { guard_([this] { EditBankClick(); }); });

    AddToBankItem = new QAction(tr("Add to Bank..."), window_);
    AddToBankItem->setObjectName(QStringLiteral("AddToBankItem"));
    AddToBankItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    AddToBankItem->setShortcutContext(Qt::WindowShortcut);
    connect(AddToBankItem, &QAction::triggered, this,
            [this] { guard_([this] { AddToBankClick(); }); });
}

// Inserting before the action that follows is how Qt places an item after another. When the given
// action is last or not in the menu, the null pointer makes insertAction append instead.
void BankEditing::AddToolsItems(QMenu* tools, QAction* after) {
    const QList<QAction*> items = tools->actions();
    const qsizetype at = items.indexOf(after);
    tools->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, EditBankItem);
}

void BankEditing::AddReportItems(QMenu* report) {
    report->addAction(AddToBankItem);
}

// An empty path and kNoBankPath both come back as an empty string, which EditBankClick() takes as
// a new bank and AddToBankClick() as a reason to stop.
QString BankEditing::BankPath() const {
    const std::string& path = values_.lastBankPath;
    return path.empty() || path == kNoBankPath ? QString() : QString::fromStdString(path);
}

void BankEditing::EditBankClick() {
    const QString path = BankPath();
    BankFile file = path.isEmpty() ? BankFile{} : BankFile::Read(path);
    StudentExpansion sample = panels_.report->Expansion();
    BankEditorWindow editor(std::move(file), spelling_, sample, panels_.student->TheyOffered(),
                            prompts_, window_);
    SectionArea* sections = panels_.sections;
    editor.SetClassUses([sections](const QString& line) { return sections->ClassUseText(line); });
    // The signal arrives while RunModal() is still running, so each save reloads the main window's
    // bank behind the open editor. The reload has its own guard_ call because it runs from a
    // signal of the editor.
    connect(&editor, &BankEditorWindow::saved, this,
            [this](const QString& saved) { guard_([this, saved] { Reload(saved); }); });
    prompts_.RunModal(&editor);
}

QString BankEditing::TextToKeep() const {
    const QTextCursor cursor = panels_.report->Memo1->textCursor();
    if (cursor.hasSelection()) {
        QString text = cursor.selectedText();
        // A selection over lines holds paragraph separators; a comment is one line.
        text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
        text.replace(QChar::LineSeparator, QLatin1Char(' '));
        return text.trimmed();
    }
    const QString report = panels_.report->ReportText();
    // The cursor counts UTF-16 units but SentenceAt() works on bytes, so the text before the
    // cursor is converted and measured. After "né " the cursor is at 3 while the byte offset is 4.
    // The span comes back in bytes too, so it is cut from the UTF-8 copy. This relies on
    // ReportText() matching the memo's text position for position.
    const QByteArray bytes = report.toUtf8();
    const std::size_t at = static_cast<std::size_t>(report.left(cursor.position()).toUtf8().size());
    const TextSpan span =
        SentenceAt(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), at);
    return QString::fromUtf8(bytes.constData() + span.begin,
                             static_cast<qsizetype>(span.end - span.begin));
}

void BankEditing::AddToBankClick() {
    const QString path = BankPath();
    if (path.isEmpty()) {
        prompts_.Message(window_, tr("Open a comment bank first."));
        return;
    }
    const QString sentence = TextToKeep();
    if (sentence.isEmpty()) {
        prompts_.Message(window_, tr("Select the words in the report to keep, or put the cursor "
                                     "in the sentence."));
        return;
    }
    StudentExpansion student = panels_.report->Expansion();
    SentenceStudent who;
    who.name = student.name.toStdString();
    who.gender = student.gender;
    who.words = student.words;
    who.they = student.they;
    who.theyAgreement = [](std::string_view line) { return AgreeWithThey(line); };
    // The function is set only through SetStudentNames(), and calling an empty std::function
    // throws.
    if (studentNames_)
        who.otherNames = studentNames_();
    const QString line = QString::fromStdString(GeneraliseSentence(sentence.toStdString(), who));

    // The bank as it is on the disk now: its sections are the ones offered.
    BankFile file = BankFile::Read(path);
    // Changes are made to this local document, so every early return below leaves the file on the
    // disk as it was.
    BankDocument document = file.Document();
    const QString name = QFileInfo(path).fileName();
    AddToBankDialog dialog(line, SectionTitles(document), panels_.sections->TabIndex(), student,
                           panels_.student->TheyOffered(), name, window_);
    if (prompts_.RunModal(&dialog) != QDialog::Accepted)
        return;

    int section = dialog.Section();
    // A new section goes after the last: with 4 sections it gets index 4. The index is kept in
    // section, since the comment and the status message below need it as well.
    if (section < 0) {
        section = document.SectionCount();
        if (!document.AddSection(section, document.ForFile(dialog.NewTitle().toStdString())))
            return;
    }
    // The count of comments is the index just past the last one, so the line is added at the end
    // of its section.
    if (!document.AddComment(section, document.CommentCount(section),
                             document.ForFile(dialog.Line().toStdString())))
        return;
    if (!SaveBank(window_, prompts_, file, document))
        return;
    Reload(file.path);
    panels_.report->ShowStatusMessage(
        tr("Kept in %1, section %2.").arg(name, SectionTitles(document).value(section)), 10000);
}

void BankEditing::Reload(const QString& path) {
    // Loading changes nothing of the report or the student; the section shown is kept too.
    SectionArea* sections = panels_.sections;
    // The tab has to be read before the bank is opened, as opening may change it. It is set again
    // only if the reloaded bank still has that many tabs, which an edit that removed sections can
    // prevent, and the student is complete. Tab 0 is not set again.
    const int tab = sections->TabIndex();
    sections->OpenCommentBank(path);
    if (tab > 0 && tab < sections->TabControl1->Count() && panels_.student->Complete())
        sections->SetTabIndex(tab);
}

} // namespace quillon
