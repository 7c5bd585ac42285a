// The report box and the class list: counts, New Paragraph, Copy with the report log, Clear,
// Save as, the name box, and stepping through a class.
#include "bank/section_area.h"
#include "classlist/class_list_panel.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "support/app_fixture.h"
#include "support/find.h"
#include "support/gui_test_main.h"
#include "support/window_helpers.h"

#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "common/shared_values.h"
#include "compose/report_wrap.h"
#include "widgets/bitbtn.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>

using namespace quillon;
using quillon::test::AppFixture;
using quillon::test::ClickLine;
using quillon::test::Find;

namespace {

// Drives the whole main window through simulated clicks, keys and focus changes, then reads the
// result back from the widgets, the clipboard, the log file and the recorded prompts. Each test
// builds its own Started, which writes the settings and this small bank before the window opens,
// so tests share nothing but the application and its clipboard. Answers to prompts are queued
// before the action that asks for them. Tests that depend on keyboard focus first activate the
// window and wait until it is active.
const QByteArray kBank =
    "Effort\r\n# tries hard.\r\n^ is kind.\r\n\"\r\nBehaviour\r\n# listens.\r\n\"\r\n";

// Bundles the fixture with the window it started. The bank and the settings naming it must be on
// disk before Start() runs; with withBank false neither is written, and the window comes up with
// no comments loaded.
struct Started {
    AppFixture f;
    TForm1* w = nullptr;
    explicit Started(bool withBank = true) {
        if (withBank)
            f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("bank.txt", kBank)));
        w = &f.Start();
    }
};

// Ticks "Save as ..." and chooses the given log file.
void ChooseLog(Started& s, const QString& path) {
    // The answer is queued first because ticking the box asks for the file at once. The box must
    // be unticked beforehand, since setChecked(true) on a ticked box signals nothing and the
    // answer would stay in the queue.
    s.f.prompts.Push(path);
    s.w->Report->CheckBox1->setChecked(true);
}

// Decodes UTF-8 bytes, so an accented letter of two bytes becomes one character. The counts row
// with three such letters has 13 bytes but is expected to count 10 characters.
QString Lf(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. The window is rebuilt for every row as well,
// because Started is a local of the test.
class TestReportBox : public QObject {
    Q_OBJECT
  private slots:
    void counts_data();
    void counts();
    void newParagraphThenComment();
    void wordLongerThanAnyLineWrapsAnywhere();
    void longParagraphKeepsItsLayout();
    void copyEmptyReportKeepsClipboardAndLogsEmptyEntry();
    void copyLogsIntoExistingFileInOrder();
    void unwritableLogShowsMessageAndKeepsTheClass();
    void clearAnsweredNoAndYes();
    void clearKeepsGenderForSingleSexGroup();
    void clearWithPanelShownAsksNothing();
    void clearRestoresViewsFromLoad();
    void clearBeforeAnyBankEmptiesEveryView();
    void clearFromLaterTabWithoutNameShowsMessage();
    void saveAsCancelled();
    void saveAsChoosesLogWithoutTouchingIt();
    void leavingNameBoxTidiesIt_data();
    void leavingNameBoxTidiesIt();
    void stepThroughClass();
    void blankLineStopsStepping();
    void copyPastLastStudent();
    void goOnStartText();
    void clearingClassListCanBeUndone_data();
    void clearingClassListCanBeUndone();
    void enterAndEscReachPanelOnlyWhenShown();
    void enterOnFocusedButtonPressesIt_data();
    void enterOnFocusedButtonPressesIt();
    void nameTidiedOnlyWhenFocusMovesWithinWindow_data();
    void nameTidiedOnlyWhenFocusMovesWithinWindow();
};

void TestReportBox::counts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("words");
    // The seven words are Sam's, work, e, g, science, is and good: an apostrophe inside a word
    // joins, while the full stop in "e.g." splits.
    QTest::newRow("sentence") << "Sam's work (e.g. science) is good." << 34 << 7;
    // A line break counts as two characters although the box stores one, so 3 + 2 + 3 gives 8.
    QTest::newRow("line break counts two") << "one\ntwo" << 8 << 2;
    QTest::newRow("joined words") << "don't well-done Good!" << 21 << 3;
    // The point in a number splits it as well, so "7.5" is three characters but two words.
    QTest::newRow("number splits") << "7.5" << 3 << 2;
    QTest::newRow("accents count once") << Lf("caf\u00e9 \u00e9l\u00e8ve") << 10 << 2;
}

void TestReportBox::counts() {
    QFETCH(QString, text);
    QFETCH(int, characters);
    QFETCH(int, words);
    // Counting needs no comments, so the window starts without a bank.
    Started s(false);
    s.w->Report->Memo1->setPlainText(text);
    QCOMPARE(s.w->Report->StatusPanels[0]->text(), QString("Characters = %1").arg(characters));
    QCOMPARE(s.w->Report->StatusPanels[1]->text(), QString("Words = %1").arg(words));
}

// Follows the opening of a report across a paragraph break: the first comment puts the name in
// place of #, the second puts the pronoun in place of ^, and New Paragraph contributes only the
// line break between them.
void TestReportBox::newParagraphThenComment() {
    Started s;
    s.w->Student->Edit1->setText("Sam");
    // Name and gender are set before the first click because the comments are filled in from both.
    s.w->Student->SetGender(Gender::Male);
    ClickLine(s.w->Sections->SynEdit(0), 0);
    QTest::mouseClick(s.w->Report->BitBtn3, Qt::LeftButton);
    ClickLine(s.w->Sections->SynEdit(0), 1);
    QCOMPARE(s.w->Report->Memo1->toPlainText(), QString("Sam tries hard.\nHe is kind."));
    // "Sam tries hard." is 15 characters, the line break counts 2 and "He is kind." is 11, which
    // makes 28.
    QCOMPARE(s.w->Report->StatusPanels[0]->text(), QString("Characters = 28"));
}

// Copying an empty report must not wipe what the user copied earlier, yet the log still gets an
// entry.
void TestReportBox::copyEmptyReportKeepsClipboardAndLogsEmptyEntry() {
    Started s;
    QApplication::clipboard()->setText("earlier");
    const QString log = s.f.Path("log.txt");
    ChooseLog(s, log);
    QTest::mouseClick(s.w->Report->BitBtn2, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString("earlier"));
    // The dashed line is nine characters longer than the name, so an empty name gives nine dashes.
    // The empty report then leaves only the line ends that close an entry.
    QCOMPARE(AppFixture::ReadFile(log), QByteArray("Name = \n---------\n\n\n"));
}

void TestReportBox::copyLogsIntoExistingFileInOrder() {
    Started s;
    // The file already has content, which shows that logging appends and does not start the file
    // afresh.
    const QString log = s.f.WriteFile("old.txt", "Kept from before\n");
    ChooseLog(s, log);
    QCOMPARE(s.w->windowTitle(), "Quillon - " + log);
    s.w->Student->Edit1->setText("Amy");
    s.w->Report->Memo1->setPlainText("First paragraph.\nSecond one.");
    QTest::mouseClick(s.w->Report->BitBtn2, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString("First paragraph.\nSecond one."));
    // After Copy the whole report stays selected. Only the lengths are compared, because
    // selectedText() uses the Unicode paragraph separator where toPlainText() has a newline; each
    // is one character, so the lengths still agree.
    QCOMPARE(s.w->Report->Memo1->textCursor().selectedText().size(),
             s.w->Report->Memo1->toPlainText().size());
    s.w->Student->Edit1->setText("Jo");
    s.w->Report->Memo1->setPlainText("Good.");
    QTest::mouseClick(s.w->Report->BitBtn2, Qt::LeftButton);
    // Entries follow the old text in the order they were copied. The line break inside Amy's
    // report is dropped in the log, with nothing put in its place, although the clipboard kept it.
    // The dashes are 9 + 3 = 12 for Amy and 9 + 2 = 11 for Jo.
    QCOMPARE(AppFixture::ReadFile(log),
             QByteArray("Kept from before\n"
                        "Name = Amy\n------------\nFirst paragraph.Second one.\n\n"
                        "Name = Jo\n-----------\nGood.\n\n"));
    // Unticked, copies are not logged, and the log stays chosen.
    s.w->Report->CheckBox1->setChecked(false);
    QTest::mouseClick(s.w->Report->BitBtn2, Qt::LeftButton);
    // Each entry starts with "Name = " and the text kept from before does not hold it, so the
    // count is the number of entries: still two after the third copy.
    QCOMPARE(AppFixture::ReadFile(log).count("Name = "), 2);
    QCOMPARE(s.w->windowTitle(), "Quillon - " + log);
}

// Copies once with a good log, which moves from Ann to Bob, and once after the log has become a
// folder. The second copy still has to reach the clipboard, but must neither empty the report nor
// move to the next student, so the user loses nothing.
void TestReportBox::unwritableLogShowsMessageAndKeepsTheClass() {
    Started s;
    const QString log = s.f.Path("log.txt");
    ChooseLog(s, log);
    s.w->MenuItem18->trigger();
    s.w->ClassList->Memo3->setPlainText("Ann, f\nBob, m");
    QTest::mouseClick(s.w->ClassList->BitBtn6, Qt::LeftButton);
    s.w->Report->Memo1->setPlainText("Ann works well.");
    QTest::mouseClick(s.w->Report->BitBtn2, Qt::LeftButton);
    QCOMPARE(s.w->Student->Edit1->text(), QString("Bob"));
    // The log is replaced by a folder after it was chosen.
    QFile::remove(log);
    // A folder of the same name cannot be opened for writing as a file, so the failure happens at
    // the copy and not when the log is chosen.
    QVERIFY(QDir(s.f.dir.path()).mkdir("log.txt"));
    s.w->Report->Memo1->setPlainText("Bob works well.");
    QTest::mouseClick(s.w->Report->BitBtn2, Qt::LeftButton);
    const QStringList messages = s.f.prompts.Texts("message");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("Not a regular file") && messages[0].contains(log),
             qPrintable(messages[0]));
    QCOMPARE(QApplication::clipboard()->text(), QString("Bob works well."));
    // Position 1 is Bob, the second line, as the position counts from 0. The first copy moved
    // there and the failed one stayed.
    QCOMPARE(s.w->ClassList->NamePosition, 1);
    QCOMPARE(s.w->Student->Edit1->text(), QString("Bob"));
    QCOMPARE(s.w->Report->Memo1->toPlainText(), QString("Bob works well."));
}

// Presses Clear three times: refused, accepted, and with the question switched off. A refusal must
// leave the report and the name as they were, while an accepted clear also empties the name, the
// gender and both counts.
void TestReportBox::clearAnsweredNoAndYes() {
    Started s;
    s.w->Student->Edit1->setText("Sam");
    s.w->Student->SetGender(Gender::Male);
    s.w->Report->Memo1->setPlainText("Report.");
    s.f.prompts.Push(false);
    QTest::mouseClick(s.w->Report->BitBtn1, Qt::LeftButton);
    QCOMPARE(s.f.prompts.ShownList().last().title, QString("Quillon"));
    QCOMPARE(s.f.prompts.ShownList().last().text,
             QString("Are you sure you want to clear your Report Box"));
    QCOMPARE(s.w->Report->Memo1->toPlainText(), QString("Report."));
    QCOMPARE(s.w->Student->Edit1->text(), QString("Sam"));
    s.f.prompts.Push(true);
    QTest::mouseClick(s.w->Report->BitBtn1, Qt::LeftButton);
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
    QVERIFY(s.w->Student->Edit1->text().isEmpty());
    QCOMPARE(s.w->Student->CurrentGender(), Gender::None);
    QCOMPARE(s.w->Report->StatusPanels[0]->text(), QString("Characters = 0"));
    QCOMPARE(s.w->Report->StatusPanels[1]->text(), QString("Words = 0"));
    // Without the confirmation option nothing is asked.
    s.w->Values().options.confirmClear = false;
    s.w->Report->Memo1->setPlainText("Again.");
    QTest::mouseClick(s.w->Report->BitBtn1, Qt::LeftButton);
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
    // Two questions for three presses show that the last one asked nothing.
    QCOMPARE(s.f.prompts.Texts("question").size(), 2);
}

// With the single-sex option on, the gender is the same for the whole group, so Clear drops the
// name but leaves the gender for the next student.
void TestReportBox::clearKeepsGenderForSingleSexGroup() {
    Started s;
    s.w->Values().options.singleSexGroup = true;
    s.w->Student->Edit1->setText("Sam");
    s.w->Student->SetGender(Gender::Female);
    s.f.prompts.Push(true);
    QTest::mouseClick(s.w->Report->BitBtn1, Qt::LeftButton);
    QCOMPARE(s.w->Student->CurrentGender(), Gender::Female);
    QVERIFY(s.w->Student->Edit1->text().isEmpty());
}

// The confirmation option is left on here, but while the class list is shown Clear goes ahead
// without asking. No answer is queued, as none should be needed.
void TestReportBox::clearWithPanelShownAsksNothing() {
    Started s;
    s.w->MenuItem18->trigger();
    s.w->Report->Memo1->setPlainText("Report.");
    QTest::mouseClick(s.w->Report->BitBtn1, Qt::LeftButton);
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
    QVERIFY(s.f.prompts.ShownList().isEmpty());
}

// Clear also resets the comment views: back to the first tab, the lines as loaded from the bank,
// and no line left selected.
void TestReportBox::clearRestoresViewsFromLoad() {
    Started s;
    s.w->Student->Edit1->setText("Sam");
    s.w->Student->SetGender(Gender::Male);
    // Clicking a comment leaves its line selected in the view, which gives Clear a selection to
    // remove.
    ClickLine(s.w->Sections->SynEdit(0), 1);
    QCOMPARE(s.w->Sections->SynEdit(0)->textCursor().selectedText(), QString("^ is kind."));
    s.w->Sections->SetTabIndex(1);
    s.f.prompts.Push(true);
    QTest::mouseClick(s.w->Report->BitBtn1, Qt::LeftButton);
    QCOMPARE(s.w->Sections->TabIndex(), 0);
    // Each section of the bank is a heading, its comments and a closing line with a lone quote
    // mark. The heading and the mark are not among the lines of the view.
    QCOMPARE(s.w->Sections->SynEdit(0)->Lines(), (QStringList{"# tries hard.", "^ is kind."}));
    QVERIFY(!s.w->Sections->SynEdit(0)->textCursor().hasSelection());
    QCOMPARE(s.w->Sections->SynEdit(1)->Lines(), QStringList{"# listens."});
}

void TestReportBox::clearBeforeAnyBankEmptiesEveryView() {
    Started s(false);
    s.f.prompts.Push(true);
    QTest::mouseClick(s.w->Report->BitBtn1, Qt::LeftButton);
    // Every possible section is checked, not just those in use, since without a bank no view has
    // loaded text to return to.
    for (int k = 0; k < kMaxSections; ++k)
        QVERIFY(s.w->Sections->SynEdit(k)->Lines().isEmpty());
}

// Clear goes back to the first tab, and that change of tab with an empty name raises the message
// about name and gender. The clear must still run to its end: first tab shown, gender reset.
void TestReportBox::clearFromLaterTabWithoutNameShowsMessage() {
    Started s;
    s.w->Student->Edit1->setText("Sam");
    s.w->Student->SetGender(Gender::Male);
    s.w->Sections->SetTabIndex(1);
    // The name is removed only after the tab was changed, so that the change to the second tab
    // itself happens with both name and gender present.
    s.w->Student->Edit1->clear();
    s.f.prompts.Push(true);
    QTest::mouseClick(s.w->Report->BitBtn1, Qt::LeftButton);
    QCOMPARE(s.f.prompts.Texts("message"), QStringList{"Name and gender are both required"});
    QCOMPARE(s.w->Sections->TabIndex(), 0);
    QCOMPARE(s.w->Student->CurrentGender(), Gender::None);
}

void TestReportBox::saveAsCancelled() {
    Started s;
    // An empty path stands for a cancelled file dialog.
    s.f.prompts.Push(QString());
    s.w->Report->CheckBox1->setChecked(true);
    QCOMPARE(s.f.prompts.ShownList().first().title, QString("Save your comments as"));
    QCOMPARE(s.f.prompts.lastFilter, QString("Text file (*.txt)"));
    QCOMPARE(s.f.prompts.lastSuffix, QString("txt"));
    QCOMPARE(s.f.prompts.lastFolder, QDir::currentPath());
    QCOMPARE(s.f.prompts.Texts("message"),
             QStringList{"Save to file was cancelled - You will not save your comments."});
    // Cancelling unticks the box again, so the tick does not claim that copies are being logged
    // when no file was chosen.
    QVERIFY(!s.w->Report->CheckBox1->isChecked());
    QCOMPARE(s.w->windowTitle(), QString("Quillon"));
    QVERIFY(s.f.prompts.AllAnswersUsed()); // unticking asked nothing again
}

// Goes through three choices: a new file is created empty at once, an existing file keeps its
// content, and a file in a missing folder gives a message.
void TestReportBox::saveAsChoosesLogWithoutTouchingIt() {
    Started s;
    const QString fresh = s.f.Path("new-log.txt");
    ChooseLog(s, fresh);
    QVERIFY(QFile::exists(fresh));
    QCOMPARE(QFileInfo(fresh).size(), 0);
    const QString existing = s.f.WriteFile("kept.txt", "old");
    // The box is unticked before each new choice because only a change to ticked asks for a file.
    s.w->Report->CheckBox1->setChecked(false);
    ChooseLog(s, existing);
    QCOMPARE(AppFixture::ReadFile(existing), QByteArray("old"));
    QCOMPARE(s.w->Report->ReportLogPath, existing);
    // A log that cannot be created: the message names the reason, the box stays ticked.
    s.w->Report->CheckBox1->setChecked(false);
    ChooseLog(s, s.f.Path("no-such-folder/log.txt"));
    // One message in all shows that the first two choices raised none.
    QCOMPARE(s.f.prompts.Texts("message").size(), 1);
    QVERIFY(s.f.prompts.Texts("message").first().contains("No such file or directory"));
    QVERIFY(s.w->Report->CheckBox1->isChecked());
    // The title names the chosen path even though the file could not be created.
    QCOMPARE(s.w->windowTitle(), "Quillon - " + s.f.Path("no-such-folder/log.txt"));
}

void TestReportBox::leavingNameBoxTidiesIt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tidied");
    // Outer blanks go and only the first letter is raised, so the second name keeps its small
    // letter.
    QTest::newRow("blanks around") << "  maria camila  "
                                   << "Maria camila";
    QTest::newRow("blanks only stay") << "   "
                                      << "   ";
    QTest::newRow("accent not raised") << Lf("\u00e9mile") << Lf("\u00e9mile");
}

void TestReportBox::leavingNameBoxTidiesIt() {
    QFETCH(QString, typed);
    QFETCH(QString, tidied);
    Started s;
    s.w->activateWindow();
    // Focus events come only in an active window, and the name is tidied when the box loses the
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.w->Student->Edit1->setFocus();
    s.w->Student->Edit1->setText(typed);
    s.w->Student->SetGender(Gender::Female);
    // Clicking a comment moves the focus, so the name is tidied before it is used.
    ClickLine(s.w->Sections->SynEdit(0), 0);
    QCOMPARE(s.w->Student->Edit1->text(), tidied);
    // A name of blanks is checked only in the name box, as there is no name to look for in the
    // report.
    if (!tidied.trimmed().isEmpty())
        QCOMPARE(s.w->Report->Memo1->toPlainText(), tidied + " tries hard.");
}

// Steps through a list of regular and odd lines, comparing name, gender and position after each
// press. Since every step starts where the one before it ended, the order of the rows matters.
void TestReportBox::stepThroughClass() {
    Started s;
    s.w->MenuItem18->trigger();
    QVERIFY(s.w->ClassList->isVisible());
    // A line is a name, a comma and a gender, with blanks and capitals in the gender ignored.
    // "Smith, John, m" gives the name Smith and no gender, because what follows the first comma is
    // not a gender alone. "john" has no comma and so no gender, and ", f" gives a gender without a
    // name.
    s.w->ClassList->Memo3->setPlainText(
        "maria camila, f\n  John ,  M  \nSmith, John, m\njohn\n, f");
    struct Step {
        BitBtn* button;
        QString name;
        Gender gender;
        int position;
    };
    const QList<Step> steps = {
        {s.w->ClassList->BitBtn6, "Maria camila", Gender::Female, 0},
        {s.w->ClassList->BitBtn9, "John", Gender::Male, 1},
        {s.w->ClassList->BitBtn9, "Smith", Gender::None, 2},
        {s.w->ClassList->BitBtn9, "john", Gender::None, 3},
        {s.w->ClassList->BitBtn9, "", Gender::Female, 4},
        {s.w->ClassList->BitBtn9, "", Gender::Female, 4}, // an empty name box does not move on
        {s.w->ClassList->BitBtn11, "john", Gender::None, 3},
        {s.w->ClassList->BitBtn5, "Maria camila", Gender::Female, 0},
        {s.w->ClassList->BitBtn11, "Maria camila", Gender::Female, 0},
    };
    for (const Step& step : steps) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        QCOMPARE(s.w->Student->Edit1->text(), step.name);
        QCOMPARE(s.w->Student->CurrentGender(), step.gender);
        QCOMPARE(s.w->ClassList->NamePosition, step.position);
    }
    QVERIFY(s.f.prompts.ShownList().isEmpty());
    QTest::mouseClick(s.w->ClassList->BitBtn8, Qt::LeftButton);
    QVERIFY(s.w->ClassList->Memo3->toPlainText().isEmpty());
    QCOMPARE(s.w->ClassList->NamePosition, 0);
    QTest::mouseClick(s.w->ClassList->BitBtn7, Qt::LeftButton);
    QVERIFY(s.w->ClassList->isHidden());
}

// A line of blanks ends the class even though Bob stands after it: the message appears, and name
// and gender are emptied. A second press repeats the message and stays at position 1, because
// Scroll down does not move on from an empty name box.
void TestReportBox::blankLineStopsStepping() {
    Started s;
    s.w->MenuItem18->trigger();
    s.w->ClassList->Memo3->setPlainText("Ann, f\n   \nBob, m");
    QTest::mouseClick(s.w->ClassList->BitBtn6, Qt::LeftButton);
    QTest::mouseClick(s.w->ClassList->BitBtn9, Qt::LeftButton);
    QCOMPARE(s.f.prompts.Texts("message"), QStringList{"No More Names"});
    QVERIFY(s.w->Student->Edit1->text().isEmpty());
    QCOMPARE(s.w->Student->CurrentGender(), Gender::None);
    QTest::mouseClick(s.w->ClassList->BitBtn9, Qt::LeftButton);
    QCOMPARE(s.f.prompts.Texts("message").size(), 2);
    QCOMPARE(s.w->ClassList->NamePosition, 1);
}

// Copy with the class list shown also clears the report and loads the next student, so a class can
// be worked through with one button. The positions run from 0 for Ann to 1 for Bob, then 2 and 3
// beyond the list.
void TestReportBox::copyPastLastStudent() {
    Started s;
    s.w->MenuItem18->trigger();
    s.w->ClassList->Memo3->setPlainText("Ann, f\nBob, m");
    QTest::mouseClick(s.w->ClassList->BitBtn5, Qt::LeftButton);
    ClickLine(s.w->Sections->SynEdit(0), 0);
    QCOMPARE(s.w->Report->Memo1->toPlainText(), QString("Ann tries hard."));
    QTest::mouseClick(s.w->Report->BitBtn2,
                      Qt::LeftButton); // no question although confirmation is on
    QCOMPARE(QApplication::clipboard()->text(), QString("Ann tries hard."));
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
    QCOMPARE(s.w->Student->Edit1->text(), QString("Bob"));
    QCOMPARE(s.w->Student->CurrentGender(), Gender::Male);
    QTest::mouseClick(s.w->Report->BitBtn2, Qt::LeftButton);
    QTest::mouseClick(s.w->Report->BitBtn2, Qt::LeftButton);
    // Both copies after Bob run past the end and each says so.
    QCOMPARE(s.f.prompts.Texts("message"), (QStringList{"No More Names", "No More Names"}));
    // Copy moves on even when the name box is empty, unlike Scroll down, so the second press past
    // the end takes the position from 2 to 3.
    QCOMPARE(s.w->ClassList->NamePosition, 3);
    QVERIFY(s.f.prompts.Texts("question").isEmpty());
    // Hidden, Copy no longer moves the class on.
    QTest::mouseClick(s.w->ClassList->BitBtn7, Qt::LeftButton);
    QTest::mouseClick(s.w->Report->BitBtn2, Qt::LeftButton);
    QCOMPARE(s.w->ClassList->NamePosition, 3);
}

// The list opens with ten lines of instructions. Go treats the first of them like any other line:
// with no comma in it, the whole line becomes the name and no gender is set.
void TestReportBox::goOnStartText() {
    Started s(false);
    s.w->MenuItem18->trigger();
    QTest::mouseClick(s.w->ClassList->BitBtn6, Qt::LeftButton);
    QCOMPARE(s.w->Student->Edit1->text(), QString("Put name and gender"));
    QCOMPARE(s.w->Student->CurrentGender(), Gender::None);
    QCOMPARE(s.w->ClassList->Memo3->document()->blockCount(), 10);
}

// Enter and Esc pressed in the name box act on the class list, but only while it is shown. Hidden,
// Enter must not load Ann and Esc must not empty the list.
void TestReportBox::enterAndEscReachPanelOnlyWhenShown() {
    Started s;
    s.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.w->ClassList->Memo3->setPlainText("Ann, f\nBob, m");
    s.w->Student->Edit1->setFocus();
    QTest::keyClick(s.w->Student->Edit1, Qt::Key_Return);
    QTest::keyClick(s.w->Student->Edit1, Qt::Key_Escape);
    QVERIFY(s.w->Student->Edit1->text().isEmpty());
    QCOMPARE(s.w->ClassList->Memo3->toPlainText(), QString("Ann, f\nBob, m"));
    s.w->MenuItem18->trigger();
    s.w->Student->Edit1->setFocus();
    QTest::keyClick(s.w->Student->Edit1, Qt::Key_Return);
    QCOMPARE(s.w->Student->Edit1->text(), QString("Ann"));
    QTest::keyClick(s.w->Student->Edit1, Qt::Key_Escape);
    QVERIFY(s.w->ClassList->Memo3->toPlainText().isEmpty());
}

void TestReportBox::clearingClassListCanBeUndone_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc while typing in the report box") << true;
    QTest::newRow("the list's Clear button") << false;
}

// Clearing the list by either way must be one undoable edit, so that a single Ctrl+Z brings the
// whole list back.
void TestReportBox::clearingClassListCanBeUndone() {
    QFETCH(bool, byEsc);
    Started s;
    s.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.w->MenuItem18->trigger();
    const QString list("Ann, f\nBob, m\nCara, f");
    // clear() also drops the undo history, so whatever can be undone later comes from the typing
    // below and the clear under test.
    s.w->ClassList->Memo3->clear();
    s.w->ClassList->Memo3->setFocus();
    const QStringList lines = list.split('\n');
    // The list is typed key by key because setPlainText() would reset the undo history.
    for (const QString& line : lines) {
        QTest::keyClicks(s.w->ClassList->Memo3, line);
        // Compares addresses, not text, so a repeated line would not be taken for the last one.
        // The list is const, which keeps last() from detaching it and returning an element at
        // another address.
        if (&line != &lines.last())
            QTest::keyClick(s.w->ClassList->Memo3, Qt::Key_Return);
    }
    QCOMPARE(s.w->ClassList->Memo3->toPlainText(), list);
    if (byEsc) {
        s.w->Report->Memo1->setFocus();
        QTest::keyClicks(s.w->Report->Memo1, "Typed");
        QTest::keyClick(s.w->Report->Memo1, Qt::Key_Escape);
        // Esc in the report box clears the class list and leaves the report as typed.
        QCOMPARE(s.w->Report->Memo1->toPlainText(), QString("Typed"));
    } else {
        QTest::mouseClick(s.w->ClassList->BitBtn8, Qt::LeftButton);
    }
    QVERIFY(s.w->ClassList->Memo3->toPlainText().isEmpty());
    // The undo shortcut goes to the box that receives the key, so the list needs the focus back
    // from the report box.
    s.w->ClassList->Memo3->setFocus();
    QTest::keyClick(s.w->ClassList->Memo3, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.w->ClassList->Memo3->toPlainText(), list);
    // The typing before the clear is still there to undo further.
    QVERIFY(s.w->ClassList->Memo3->document()->isUndoAvailable());
}

void TestReportBox::wordLongerThanAnyLineWrapsAnywhere() {
    // Laying out a word of a megabyte at word boundaries takes minutes; the box wraps anywhere
    // only while it holds a word that long, and ordinary text keeps wrapping at words.
    Started s;
    // Reads the mode from the document at each call, so every check sees the wrapping in force at
    // that moment.
    const auto wrap = [&] {
        return s.w->Report->Memo1->document()->defaultTextOption().wrapMode();
    };
    const QTextOption::WrapMode words = QTextOption::WrapAtWordBoundaryOrAnywhere;
    QCOMPARE(wrap(), words);
    s.w->Student->Edit1->setText("Sam");
    s.w->Student->SetGender(Gender::Male);
    ClickLine(s.w->Sections->SynEdit(0), 0);
    s.w->Report->Memo1->setFocus();
    // A word of 900 letters is still within the limit; the 200 added next make it 1100, which is
    // over it. The blank keeps the word apart from "hard.".
    QTest::keyClicks(s.w->Report->Memo1, " " + QString(900, 'x'));
    QCOMPARE(wrap(), words);
    // Typing onto the end of that word makes it too long.
    QTest::keyClicks(s.w->Report->Memo1, QString(200, 'y'));
    QCOMPARE(wrap(), QTextOption::WrapAnywhere);
    // How many undo steps the typing makes is up to Qt, so undo is repeated until the comment
    // alone is left, at most five times.
    for (int k = 0; k < 5 && s.w->Report->Memo1->toPlainText() != "Sam tries hard."; ++k)
        QTest::keyClick(s.w->Report->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.w->Report->Memo1->toPlainText(), QString("Sam tries hard."));
    QCOMPARE(wrap(), words);
    // A long word added at once, as a comment or a paste, in the middle of the report.
    QTextCursor cursor(s.w->Report->Memo1->document());
    // Position 4 is just before "tries", so the 5000 letters run into it and form one word of
    // 5005.
    cursor.setPosition(4);
    cursor.insertText(QString(5000, 'z'));
    QCOMPARE(wrap(), QTextOption::WrapAnywhere);
    // Position 2504 is 4 + 2500, which splits the word into parts of 2500 and 2505. Both are still
    // too long, so the mode must not go back just because a blank was typed into the word.
    cursor.setPosition(2504);
    cursor.insertText(" ");
    QCOMPARE(wrap(), QTextOption::WrapAnywhere);
    s.w->Report->Memo1->clear();
    QCOMPARE(wrap(), words);
}

// Qt lays a paragraph out afresh for every use unless it keeps its layout: a keystroke in a
// paragraph of a megabyte would lay it out a handful of times. Long paragraphs keep theirs,
// and only while they are long.
void TestReportBox::longParagraphKeepsItsLayout() {
    Started s;
    QPlainTextEdit* box = s.w->Report->Memo1;
    const auto cached = [box](int paragraph) {
        return box->document()->findBlockByNumber(paragraph).layout()->cacheEnabled();
    };
    // Three paragraphs, with the long one between two short ones, show that the layout is kept per
    // paragraph and not for the whole document.
    box->setPlainText("Sam tries hard.\n" + QString(18000, 'x') + "\nShort.");
    QVERIFY(!cached(0));
    QVERIFY(cached(1));
    QVERIFY(!cached(2));
    // Split in two short halves by a line break typed in its middle.
    QTextCursor cursor(box->document()->findBlockByNumber(1));
    // Halfway through the 18000 letters, so that each half has 9000 and falls under the limit.
    cursor.setPosition(cursor.position() + 9000);
    box->setTextCursor(cursor);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!cached(1));
    QVERIFY(!cached(2));
    // Joined again by Backspace, and typed onto.
    QTest::keyClick(box, Qt::Key_Backspace);
    QVERIFY(cached(1));
    QTest::keyClicks(box, "abc");
    QVERIFY(cached(1));
    QCOMPARE(box->document()->findBlockByNumber(1).text(),
             QString(9000, 'x') + "abc" + QString(9000, 'x'));
    // A short paragraph made long by a paste.
    cursor.setPosition(box->document()->findBlockByNumber(2).position());
    // The pasted letters reach the limit exactly and the six characters of "Short." take the
    // paragraph over it.
    cursor.insertText(QString(kLongestUncachedParagraph, 'y'));
    QVERIFY(cached(2));
    box->setPlainText("Short again.");
    QVERIFY(!cached(0));
}

void TestReportBox::enterOnFocusedButtonPressesIt_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<int>("positionAfter");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("listEmptied");
    // The class stands at its third student, Cal, with a report written.
    QTest::newRow("Enter on Copy copies and moves on")
        << "BitBtn2" << int(Qt::Key_Return) << "Dan" << 3 << "Cal works well." << false;
    QTest::newRow("Enter on Scroll down")
        << "BitBtn9" << int(Qt::Key_Return) << "Dan" << 3 << "earlier" << false;
    QTest::newRow("keypad Enter on Scroll up")
        << "BitBtn11" << int(Qt::Key_Enter) << "Ben" << 1 << "earlier" << false;
    QTest::newRow("Enter on Hide")
        << "BitBtn7" << int(Qt::Key_Return) << "Cal" << 2 << "earlier" << false;
    // Keys a control leaves reach the default and cancel buttons.
    QTest::newRow("Enter in the name box restarts")
        << "Edit1" << int(Qt::Key_Return) << "Amy" << 0 << "earlier" << false;
    // Esc empties the list only: the name box still holds Cal and the position stays at 2.
    QTest::newRow("Esc on a button clears the list")
        << "BitBtn2" << int(Qt::Key_Escape) << "Cal" << 2 << "earlier" << true;
}

// Sets the same scene for each row, sends one key to the named control and checks everything the
// key could have changed. This tells pressing the focused button apart from triggering the panel's
// default button, which would go back to Amy.
void TestReportBox::enterOnFocusedButtonPressesIt() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, nameAfter);
    QFETCH(int, positionAfter);
    QFETCH(QString, clipboard);
    QFETCH(bool, listEmptied);
    Started s;
    s.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.w->MenuItem18->trigger();
    s.w->ClassList->Memo3->setPlainText("Amy, f\nBen, m\nCal, m\nDan, m");
    // Restart loads Amy at position 0 and two presses of Scroll down lead to Cal at 2, leaving a
    // student on either side to move to.
    QTest::mouseClick(s.w->ClassList->BitBtn5, Qt::LeftButton);
    QTest::mouseClick(s.w->ClassList->BitBtn9, Qt::LeftButton);
    QTest::mouseClick(s.w->ClassList->BitBtn9, Qt::LeftButton);
    QCOMPARE(s.w->Student->Edit1->text(), QString("Cal"));
    s.w->Report->Memo1->setPlainText("Cal works well.");
    // A known text on the clipboard shows which keys copied something: only Enter on Copy replaces
    // it.
    QApplication::clipboard()->setText("earlier");

    auto* target = Find<QWidget>(s.w, focus);
    QVERIFY(target);
    target->setFocus();
    // Without the focus on the control, the key would not test what the row describes.
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(s.w->Student->Edit1->text(), nameAfter);
    QCOMPARE(s.w->ClassList->NamePosition, positionAfter);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(s.w->ClassList->Memo3->toPlainText().isEmpty(), listEmptied);
    QVERIFY(s.f.prompts.ShownList().isEmpty());
}

void TestReportBox::nameTidiedOnlyWhenFocusMovesWithinWindow_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("nameAfter");
    QTest::newRow("to another window") << "window"
                                       << "maria ";
    QTest::newRow("to the box's own menu") << "menu"
                                           << "maria ";
    QTest::newRow("to the next control") << "tab"
                                         << "Maria";
}

// The name box must tell a real move to another control from losing the focus for a while. Tidying
// in the latter case would change a name the user is still typing.
void TestReportBox::nameTidiedOnlyWhenFocusMovesWithinWindow() {
    QFETCH(QString, move);
    QFETCH(QString, nameAfter);
    Started s;
    s.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.w));
    s.w->Student->Edit1->setFocus();
    s.w->Student->Edit1->setText("maria ");
    if (move == "window") {
        // The second window lives only in this block and must stay open until the main window is
        // active again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!s.w->Student->Edit1->hasFocus());
        QCOMPARE(s.w->Student->Edit1->text(), nameAfter);
        // Back in the window the user goes on typing the same name.
        s.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.w));
        QVERIFY(s.w->Student->Edit1->hasFocus());
    } else if (move == "menu") {
        // The event is sent straight to the box, so its own menu opens without a real mouse.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                s.w->Student->Edit1->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(s.w->Student->Edit1, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The open menu takes the keys from the box, which is told it lost the focus.
        QCOMPARE(s.w->Student->Edit1->text(), nameAfter);
        menu->close();
    } else {
        QTest::keyClick(s.w->Student->Edit1, Qt::Key_Tab);
        QVERIFY(!s.w->Student->Edit1->hasFocus());
    }
    QCOMPARE(s.w->Student->Edit1->text(), nameAfter);
    if (move != "tab") {
        // The blank after "maria" must have survived: had the name been tidied on the way, typing
        // on would give "Mariacamila".
        QTest::keyClicks(s.w->Student->Edit1, "camila");
        QCOMPARE(s.w->Student->Edit1->text(), QString("maria camila"));
    }
}

QUILLON_GUI_TEST_MAIN(TestReportBox)
#include "test_report_box.moc"
