// Composing the report: choosing comments, the counts, New Paragraph, Copy, Clear, the report
// log and the name box.
#include "app/bytes.h"
#include "app/quillon_app.h"
#include "app/text_box.h"
#include "app/tform1.h"
#include "app/user_prompts.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "classlist/class_line.h"
#include "common/file_io.h"
#include "common/io_error.h"
#include "compose/expand.h"
#include "compose/report.h"
#include "compose/report_counts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace quillon {

Gender TForm1::CurrentGender() const {
    if (RadioButton1->isChecked())
        return Gender::Male;
    if (RadioButton2->isChecked())
        return Gender::Female;
    return Gender::None;
}

void TForm1::SetGender(Gender gender) {
    // An exclusive group never lets both buttons go unchecked by themselves.
    GenderGroup->setExclusive(false);
    RadioButton1->setChecked(gender == Gender::Male);
    RadioButton2->setChecked(gender == Gender::Female);
    GenderGroup->setExclusive(true);
}

void TForm1::AppendToReport(const QString& text) {
    // Inserting at the end keeps the box's undo history, so Ctrl+Z takes a comment back. The
    // document merges adjacent insertions (typing included) into one undo step while it is
    // marked modified; clearing the mark on both sides makes the comment, and the typing that
    // follows it, steps of their own.
    QTextDocument* doc = Memo1->document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    doc->setModified(false);
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    doc->setModified(false);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
}

void TForm1::ChooseComment(int view) {
    if (view == 0 && (Edit1->text().isEmpty() || CurrentGender() == Gender::None)) {
        SetTabIndex(TabIndex() + 1);
        return;
    }
    const QByteArray line = SynEdit[view]->CaretLineText().toUtf8();
    const QByteArray name = Edit1->text().toUtf8();

    // Only the report's last character and whether it is empty matter, so the whole text is
    // never copied out here: a click costs the same on a long report as on a short one.
    const QTextDocument* doc = Memo1->document();
    const bool reportEmpty = doc->isEmpty();
    char last = '\0';
    if (!reportEmpty) {
        const QChar c = doc->characterAt(doc->characterCount() - 2);
        if (c == QChar::ParagraphSeparator || c == QLatin1Char('\n') || c == QChar::LineSeparator)
            last = '\n';
        else if (c.unicode() < 0x80)
            last = static_cast<char>(c.unicode());
        else
            last = '\x80';
    }
    const SharedValues& v = Values();
    const std::string comment =
        ExpandShortcutsAfter(Bytes(line), Bytes(name), CurrentGender(), v.shortcuts,
                             v.options.extraSpace, reportEmpty, last);
    AppendToReport(WithoutTextBoxBreaks(QString::fromStdString(comment)));

    if (v.options.jumpForward)
        SetTabIndex(TabIndex() + 1);
}

void TForm1::Memo1Change() {
    UpdateCounts();
}

void TForm1::UpdateCounts() {
    const ReportCounts counts = CountReport(*Memo1->document());
    StatusPanels[0]->setText(tr("Characters = ") + QString::number(counts.characters));
    StatusPanels[1]->setText(tr("Words = ") + QString::number(counts.words));
}

void TForm1::Edit1Exit() {
    const QByteArray name = Edit1->text().toUtf8();
    const std::string tidy = TidyName(Bytes(name));
    const QString tidied = QString::fromStdString(tidy);
    if (tidied != Edit1->text())
        Edit1->setText(tidied);
}

void TForm1::BitBtn3Click() {
    AppendToReport(QStringLiteral("\n"));
}

void TForm1::BitBtn2Click() {
    const QString report = Memo1->toPlainText();
    Memo1->selectAll();
    if (!report.isEmpty())
        QApplication::clipboard()->setText(report);

    if (CheckBox1->isChecked()) {
        try {
            const QByteArray name = Edit1->text().toUtf8();
            const QByteArray text = report.toUtf8();
            AppendReportLogEntry(ReportLogPath.toStdString(), Bytes(name), Bytes(text));
        } catch (const IoError& e) {
            // The report is on the clipboard; the class list waits until the log works.
            Prompts().Message(this, QuillonApp::ErrorText(e));
            return;
        }
    }

    if (Panel4->isVisible()) {
        ++NamePosition;
        BitBtn1Click();
        BitBtn6Click();
    }
}

void TForm1::BitBtn1Click() {
    if (Values().options.confirmClear && !Panel4->isVisible() &&
        !Prompts().Question(this, tr("Quillon"),
                            tr("Are you sure you want to clear your Report Box")))
        return;
    Memo1->clear();
    SetTabIndex(0);
    Edit1->clear();
    if (!Values().options.singleSexGroup)
        SetGender(Gender::None);
    for (int k = 0; k < kSectionViews; ++k)
        SynEdit[k]->SetText(SavedSections[k]);
}

void TForm1::CheckBox1Change() {
    if (!CheckBox1->isChecked())
        return;
    const std::optional<QString> path =
        Prompts().SaveFile(this, tr("Save your comments as"), QDir::currentPath(),
                           tr("Text file (*.txt)"), QStringLiteral("txt"));
    if (!path) {
        Prompts().Message(this,
                          tr("Save to file was cancelled - You will not save your comments."));
        CheckBox1->setChecked(false);
        setWindowTitle(tr("Quillon"));
        return;
    }
    ReportLogPath = *path;
    setWindowTitle(tr("Quillon - ") + ReportLogPath);
    try {
        CreateFileIfMissing(ReportLogPath.toStdString());
    } catch (const IoError& e) {
        Prompts().Message(this, QuillonApp::ErrorText(e));
    }
}

} // namespace quillon
