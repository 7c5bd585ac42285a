// Class files and drafts in the real main window: what a teacher writes survives closing,
// stepping and restarting.
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "classlist/class_list_panel.h"
#include "common/preferences.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "export/zip_archive.h"
#include "spelling/spelling_work.h"
#include "support/app_fixture.h"
#include "support/gui_test_main.h"
#include "support/short_busy_wait.h"
#include "support/window_helpers.h"
#include "widgets/bitbtn.h"
#include "widgets/problem_bar.h"
#include "workbook/class_file.h"
#include "workbook/class_properties_dialog.h"
#include "workbook/class_reports_window.h"
#include "workbook/class_session.h"
#include "workbook/class_uses.h"
#include "workbook/class_work.h"
#include "workbook/draft.h"
#include "workbook/draft_keeper.h"
#include "workbook/export_dialogs.h"
#include "workbook/sqlite_db.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <optional>

using namespace quillon;
using namespace quillon::test;

namespace {

const QByteArray kBank =
    "Effort\r\n# tries hard.\r\n^ is kind.\r\n\"\r\nBehaviour\r\n# listens.\r\n\"\r\n";

// The files are written in the constructor but the program starts only in Start, so a test can put
// further files or settings in place between the two, as theyDraftRestoredAsThey does. The fixture
// outlives the application it runs, which is why its scripted prompts and folder carry over a
// Restart.
struct Window {
    AppFixture f;
    explicit Window() {
        f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("bank.txt", kBank)));
    }
    TForm1& Start() { return f.Start(); }
    // Closes the window as File > Exit does and starts the program again on the same files.
    TForm1& Restart() {
        // close() comes before the reset because destroying a window sends it no close event, and
        // what the program does on closing is part of what is tested. The form returned by an
        // earlier Start goes with the application, so callers go on with the reference returned
        // here.
        f.Form().close();
        f.app.reset();
        return f.Start();
    }
};

// Clicking a comment can leave the cursor anywhere, so it is moved to the end first and the text
// is appended. Real key events are sent, so the box handles them as a teacher's typing, with undo
// steps and change signals.
void Type(TForm1& w, const QString& text) {
    w.Report->Memo1->setFocus();
    w.Report->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.Report->Memo1, text);
}

QString Report(TForm1& w) {
    return w.Report->Memo1->toPlainText();
}

// Sends Ctrl+Z as a key instead of calling undo() on the box, so whatever the window does with
// that key is tested too.
void Undo(TForm1& w) {
    QTest::keyClick(w.Report->Memo1, Qt::Key_Z, Qt::ControlModifier);
}

// Line numbers count from 0: Amelia is 0, Ben 1, Cara 2, Dev 3. Every line is already in the form
// the list shows, so tests can compare the list with this text to prove that nothing in it
// changed.
const QString kTen = QStringLiteral(
    "Amelia Hart, f\nBen Cole, m\nCara Diaz, f\nDev Patel, m\nElla Fox, f\nFinn Gray, m\n"
    "Gina Holt, f\nHal Ives, m\nIris Jay, f\nJack King, m");

// Every student of the class with their saved report, as the file holds them now.
QStringList SavedReports(TForm1& w) {
    // An edit of the class list is taken once the window has caught up with it.
    QCoreApplication::processEvents();
    // Without this, text still waiting for the timed save would be missing from the reports read
    // next. The call has a side effect tests rely on: it brings the file up to date with the
    // window.
    w.Classes->Session().SaveNow();
    QStringList out;
    // Students with no report are listed too, with nothing after the colon. An emptied report
    // therefore shows as "Ben Cole: ", while a student taken out of the class has no entry at all.
    for (const MemberReport& m : w.Classes->Session().Reports())
        out << QString::fromStdString(m.student.name) + QStringLiteral(": ") +
                   QString::fromStdString(m.report.text);
    return out;
}

// Opens a new class file holding the class list panel's lines. With a report in no class in the
// box, the answer to whether the class may go on without it.
QString NewClass(Window& win, TForm1& w, const QString& lines,
                 std::optional<bool> withoutLooseReport = std::nullopt) {
    w.ClassList->Memo3->setPlainText(lines);
    // The name is fixed, and tests depend on it: the class is offered the name "8C", and exports
    // are offered as "8C reports". A second call in the same test gives the same path.
    const QString path = win.f.Path(QStringLiteral("8C.qclass"));
    // Answers have to be queued before the action is triggered, since the prompts come up inside
    // trigger(). They are used in the order pushed: the file, then the loose report, then the
    // class's properties.
    win.f.prompts.Push(path);
    // The loose report is asked about between the file and the properties. With no value no such
    // question is expected. With false the command ends there, so value_or(true) keeps the
    // properties answer out of the queue, where it would be left unused.
    if (withoutLooseReport)
        win.f.prompts.Push(*withoutLooseReport);
    // The class's name and subject asked next, taken as offered.
    if (withoutLooseReport.value_or(true))
        win.f.prompts.Push(ScriptedPrompts::Accepted());
    w.Classes->NewClassItem->trigger();
    return path;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row when a slot of the same name ending
// in _data exists. Each test builds its own Window, so none depends on what another wrote or on
// the order they run in.
class TestClassWindow : public QObject {
    Q_OBJECT
  private slots:
    void unfinishedReportOfferedBack_data();
    void unfinishedReportOfferedBack();
    void finishedReportNotOffered_data();
    void finishedReportNotOffered();
    void clearCanBeUndone();
    void classAsksBeforeTakingALooseReport_data();
    void classAsksBeforeTakingALooseReport();
    void copyThatStepsOnCanBeUndone();
    void classListAndReportLogKept();
    void classKeepsEachStudentsReport();
    void copyRecordsAndClassReopensWhereLeft();
    void classReportsWindowOpensStudent();
    void classReportsNameTheClosest();
    void copyAsksWhenVeryLikeACopy_data();
    void copyAsksWhenVeryLikeACopy();
    void veryLikeGoBackLeavesEverything();
    void ownEarlierCopyIsNotAnother();
    void importFillsListAndClass();
    void nameUsedInReports();
    void classProperties();
    void reimportUpdatesTheClass_data();
    void reimportUpdatesTheClass();
    void exportWritesEveryReport();
    void exportTypeFollowsChoice();
    void exportAsksBeforeReplacing();
    void exportThroughTemplate();
    void badClassFileSaysWhy();
    void newerDraftGoesToItsStudent();
    void theyDraftRestoredAsThey();
    void secondWindowLeavesTheFirstsDraftAlone();
    // With a class open no key takes a student out, moves a report or loses one.
    void undoStaysWithTheStudent_data();
    void undoStaysWithTheStudent();
    void clearKeepsTheStudent();
    void scrollNamesGoesToTheList();
    void removingStudentsAsks_data();
    void removingStudentsAsks();
    void softLineBreakBecomesALine();
    void currentStudentMarked();
    void failingSaveKeepsTheStudent_data();
    void failingSaveKeepsTheStudent();
    void classNamedOnTheCommandLine();
    void classThatFailsToReopenIsSaidOnce();
    void exportLeavesReadOnlyFile();
};

void TestClassWindow::unfinishedReportOfferedBack_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Leaves a report neither copied nor cleared, restarts, and checks both answers to the offer. A
// second restart then shows what became of the draft after that answer.
void TestClassWindow::unfinishedReportOfferedBack() {
    QFETCH(bool, restore);
    Window win;
    TForm1& w = win.Start();
    SetStudent(w, QStringLiteral("Harry Jones"), Gender::Male);
    ClickLine(w.Sections->SynEdit(0), 0);
    Type(w, QStringLiteral(" Typed too."));
    const QString written = Report(w);
    QVERIFY(written.startsWith(QStringLiteral("Harry Jones tries hard.")));

    // Queued before Restart because the question is asked while the program starts, before the new
    // form is returned.
    win.f.prompts.Push(restore);
    TForm1& again = win.Restart();
    QCOMPARE(win.f.prompts.Texts("question"),
             QStringList{QStringLiteral("Restore the unfinished report for Harry Jones?")});
    if (restore) {
        // The name and gender have to come back with the text, or the next comment clicked would
        // be written for the wrong student or with the wrong pronoun.
        QCOMPARE(Report(again), written);
        QCOMPARE(again.Student->Name(), QStringLiteral("Harry Jones"));
        QCOMPARE(again.Student->CurrentGender(), Gender::Male);
    } else {
        QCOMPARE(Report(again), QString());
    }

    // Declined is gone for good; restored is offered again only while it stays unfinished.
    win.f.prompts.ClearShown();
    // After a Yes the report is in the box again and still unfinished, so the second restart asks
    // once more and needs an answer. After a No nothing is asked, and an answer pushed here would
    // stay in the queue and fail the last check.
    if (restore)
        win.f.prompts.Push(false);
    win.Restart();
    // ClearShown emptied the record of prompts, so this counts the second restart alone: 1 after a
    // Yes, 0 after a No.
    QCOMPARE(win.f.prompts.Texts("question").size(), restore ? 1 : 0);
    QVERIFY(win.f.prompts.AllAnswersUsed());
}

void TestClassWindow::finishedReportNotOffered_data() {
    QTest::addColumn<bool>("copy");
    QTest::newRow("copied") << true;
    QTest::newRow("cleared") << false;
}

// Copy and Clear are the two ways of finishing a report tried here. After either, a restart must
// ask nothing.
void TestClassWindow::finishedReportNotOffered() {
    QFETCH(bool, copy);
    Window win;
    TForm1& w = win.Start();
    SetStudent(w, QStringLiteral("Amelia Hart"), Gender::Female);
    ClickLine(w.Sections->SynEdit(0), 1);
    // Guards the test itself: had the click written nothing, there would be no draft to offer and
    // the final check would pass without proving anything.
    QVERIFY(!Report(w).isEmpty());
    if (copy) {
        w.Report->BitBtn2->click();
    } else {
        win.f.prompts.Push(true); // "are you sure" of Clear
        w.Report->BitBtn1->click();
    }
    // Drops the question Clear asked, so that the last check sees only what the restart asks.
    win.f.prompts.ClearShown();
    win.Restart();
    QCOMPARE(win.f.prompts.Texts("question"), QStringList());
}

// A single Undo has to bring back the whole report, so Clear must empty the box as one undoable
// step and keep its history. Replacing the text with setPlainText would throw that history away.
void TestClassWindow::clearCanBeUndone() {
    Window win;
    TForm1& w = win.Start();
    SetStudent(w, QStringLiteral("Harry Jones"), Gender::Male);
    ClickLine(w.Sections->SynEdit(0), 0);
    const QString written = Report(w);
    win.f.prompts.Push(true);
    w.Report->BitBtn1->click();
    QCOMPARE(Report(w), QString());
    Undo(w);
    QCOMPARE(Report(w), written);
}

// Both ways into a class are crossed with both answers, because New Class and Open Class each have
// to stop before the box is given to a student of the class.
void TestClassWindow::classAsksBeforeTakingALooseReport_data() {
    QTest::addColumn<bool>("existing"); // Open Class, else New Class
    QTest::addColumn<bool>("goOn");
    QTest::newRow("new class, go back") << false << false;
    QTest::newRow("new class, go on") << false << true;
    QTest::newRow("open class, go back") << true << false;
    QTest::newRow("open class, go on") << true << true;
}

// A loose report is text in the box while no class is open. Entering a class loads a student's own
// report into that box, so the teacher is asked first. The test checks the question, its buttons,
// and that going back changes neither the box, the student nor the disk.
void TestClassWindow::classAsksBeforeTakingALooseReport() {
    QFETCH(bool, existing);
    QFETCH(bool, goOn);
    Window win;
    TForm1& w = win.Start();
    QString path;
    if (existing) {
        // Makes the file to be opened later. The class is closed again without a report written,
        // so the box is still empty when the loose report is made.
        path = NewClass(win, w, QStringLiteral("Amelia Hart, f\nBen Ode, m"));
        w.Classes->CloseClassItem->trigger();
        QVERIFY(!w.Classes->Session().IsOpen());
    }
    // A report written before any class is open, in no class.
    SetStudent(w, QStringLiteral("Amelia"), Gender::Female);
    ClickLine(w.Sections->SynEdit(0), 0);
    const QString written = Report(w);
    QVERIFY(!written.isEmpty());
    // Making the first class showed prompts of its own. They are dropped here so that exactly one
    // choice is counted below.
    win.f.prompts.ClearShown();
    if (existing) {
        win.f.prompts.Push(path);
        win.f.prompts.Push(goOn);
        w.Classes->OpenClassItem->trigger();
    } else {
        path = NewClass(win, w, QStringLiteral("Amelia Hart, f\nBen Ode, m"), goOn);
    }
    QVERIFY(win.f.prompts.AllAnswersUsed());
    const QStringList asked = win.f.prompts.Texts("choice");
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains(QStringLiteral("The report in the box for Amelia is in no class")),
             qPrintable(asked[0]));
    QCOMPARE(win.f.prompts.lastButtons, (QStringList{"Go On Without It", "Go Back"}));
    QCOMPARE(w.Classes->Session().IsOpen(), goOn);
    // A refused New Class must not leave a file behind. For "new class, go back" existing || goOn
    // is false, so no file may exist; in the Open Class rows the file was there beforehand and
    // stays, whatever the answer.
    QCOMPARE(QFileInfo::exists(path), existing || goOn);
    if (goOn) {
        // The class's first student, with their own report.
        QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
        QCOMPARE(Report(w), QString());
    } else {
        QCOMPARE(Report(w), written);
        QCOMPARE(w.Student->Name(), QStringLiteral("Amelia"));
    }
    // With nothing in the box, nothing is asked.
    if (!goOn) {
        // Runs the same command again with an empty box. This also shows that going back left the
        // command usable and that the earlier question was about the text, not about the name
        // still in the name box.
        w.Report->Memo1->clear();
        win.f.prompts.ClearShown();
        if (existing) {
            win.f.prompts.Push(path);
            w.Classes->OpenClassItem->trigger();
        } else {
            NewClass(win, w, QStringLiteral("Amelia Hart, f\nBen Ode, m"));
        }
        QVERIFY(win.f.prompts.Texts("choice").isEmpty());
        QVERIFY(w.Classes->Session().IsOpen());
    }
}

// With no class open, stepping on by Copy is an undoable change to the box, so one Ctrl+Z on
// Amelia's empty page returns Harry's text. undoStaysWithTheStudent checks the opposite for an
// open class, where that text would be saved to the wrong student.
void TestClassWindow::copyThatStepsOnCanBeUndone() {
    Window win;
    TForm1& w = win.Start();
    w.ClassList->MenuItem18Click();
    w.ClassList->Memo3->setPlainText(QStringLiteral("Harry Jones, m\nAmelia Hart, f"));
    w.ClassList->BitBtn5->click();
    ClickLine(w.Sections->SynEdit(0), 0);
    const QString written = Report(w);
    w.Report->BitBtn2->click();
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(Report(w), QString());
    Undo(w);
    QCOMPARE(Report(w), written);
}

// The list's text and the path of the report log survive a restart, but the tick that turns
// logging on does not: the teacher has to tick it again and is offered the earlier file.
void TestClassWindow::classListAndReportLogKept() {
    Window win;
    TForm1& w = win.Start();
    w.ClassList->Memo3->setPlainText(QStringLiteral("Harry Jones, m\nAmelia Hart, f"));
    const QString log = win.f.Path(QStringLiteral("term1.txt"));
    // Ticking the box asks for the log file at once, so the answer has to be waiting before
    // setChecked.
    win.f.prompts.Push(log);
    w.Report->CheckBox1->setChecked(true);
    QCOMPARE(w.Report->ReportLogPath, log);

    TForm1& again = win.Restart();
    QCOMPARE(again.ClassList->Memo3->toPlainText(),
             QStringLiteral("Harry Jones, m\nAmelia Hart, f"));
    QVERIFY(!again.Report->CheckBox1->isChecked());
    win.f.prompts.Push(QString()); // cancelled: only the folder it opened on matters
    again.Report->CheckBox1->setChecked(true);
    QCOMPARE(win.f.prompts.lastFolder, log);
}

// Walks forward and back between students and checks that the box shows each one's own text. The
// file is then opened a second time to prove that the text is on disk and not only in the window.
void TestClassWindow::classKeepsEachStudentsReport() {
    Window win;
    TForm1& w = win.Start();
    const QString path = NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f\nBen Ode, m"));
    QVERIFY(w.Classes->Session().IsOpen());
    QVERIFY(w.ClassList->isVisible());
    QCOMPARE(w.Student->Name(), QStringLiteral("Harry Jones"));

    ClickLine(w.Sections->SynEdit(0), 0);
    const QString harry = Report(w);
    w.ClassList->BitBtn9->click(); // next
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    // Amelia has written nothing yet, so her box must be empty. If stepping changed only the name,
    // Harry's text would stay and be saved as hers.
    QCOMPARE(Report(w), QString());
    ClickLine(w.Sections->SynEdit(0), 1);
    Type(w, QStringLiteral(" Well done."));
    const QString amelia = Report(w);
    w.ClassList->BitBtn11->click(); // previous
    QCOMPARE(Report(w), harry);
    w.ClassList->BitBtn9->click();
    QCOMPARE(Report(w), amelia);

    // Saved within a second without any step, and readable by another opening of the file.
    Type(w, QStringLiteral(" More."));
    // No step, Copy or SaveNow follows the typing, so only the timed save can clear SavePending.
    // The three seconds leave room for a slow machine; the wait ends as soon as the save is done.
    QTRY_VERIFY_WITH_TIMEOUT(!w.Classes->Session().SavePending(), 3000);
    std::vector<ClassMember> students;
    // Opened while the session still has the same file open, so this also shows that a save leaves
    // the file readable to another connection. Opening fills `students` in list order, and their
    // ids are the key to the reports.
    auto file = ClassFile::Open(path.toStdString(), true, &students);
    QCOMPARE(QString::fromStdString(file->Report(students.at(1).id).text),
             amelia + QStringLiteral(" More."));
    QCOMPARE(QString::fromStdString(file->Report(students.at(0).id).text), harry);
}

// The count of copied reports, the current student and the open class all have to survive a
// restart. Closing the class is remembered as well, so the program then starts without one.
void TestClassWindow::copyRecordsAndClassReopensWhereLeft() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f\nBen Ode, m"));
    ClickLine(w.Sections->SynEdit(0), 0);
    w.Report->BitBtn2->click(); // copied, on to Amelia
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(w.Classes->ClassStatus()->text(), QStringLiteral("8C: 1 of 3 copied"));
    QVERIFY(w.Classes->ClassStatus()->isVisibleTo(&w));
    ClickLine(w.Sections->SynEdit(0), 1);
    const QString amelia = Report(w);

    // The class has kept Amelia's report as the draft has it: nothing is asked.
    TForm1& again = win.Restart();
    // The draft and the class hold the same text for Amelia, so there is nothing to choose
    // between. newerDraftGoesToItsStudent covers the case where the two differ.
    QCOMPARE(win.f.prompts.Texts("question"), QStringList());
    QVERIFY(again.Classes->Session().IsOpen());
    QCOMPARE(again.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(Report(again), amelia);
    QCOMPARE(again.Classes->ClassStatus()->text(), QStringLiteral("8C: 1 of 3 copied"));

    again.Classes->CloseClassItem->trigger();
    QVERIFY(!again.Classes->Session().IsOpen());
    QVERIFY(!again.Classes->ClassStatus()->isVisibleTo(&again));
    // With the class closed, the text in the box belongs to no class and is an ordinary draft
    // again. The restart therefore asks about it, where the restart above did not.
    win.f.prompts.Push(false); // Amelia's report is still unfinished in the box
    win.Restart();
    // Goes through the fixture because `w` and `again` belong to applications that have since been
    // destroyed.
    QVERIFY(!win.f.Form().Classes->Session().IsOpen());
    // Still one click away in the recent classes.
    const QList<QAction*> recent = win.f.Form().Classes->RecentClassesMenu->actions();
    QCOMPARE(recent.size(), 1);
    QCOMPARE(recent.first()->text(), QStringLiteral("8C"));
}

void TestClassWindow::classReportsWindowOpensStudent() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f\nBen Ode, m"));
    ClickLine(w.Sections->SynEdit(0), 0);
    w.Report->BitBtn2->click();
    w.Classes->ClassReportsItem->trigger();
    ClassReportsWindow* reports = w.Classes->ReportsWindow();
    QVERIFY(reports && reports->isVisible());
    QCOMPARE(reports->ProgressShown(), QStringLiteral("1 of 3 copied"));
    // The signal is emitted directly in place of a click on a row. Its number counts from 0 in
    // list order, so 2 is Ben, and NamePosition must follow, or the next step would start from the
    // wrong line.
    emit reports->studentChosen(2);
    QCOMPARE(w.Student->Name(), QStringLiteral("Ben Ode"));
    QCOMPARE(w.ClassList->NamePosition, 2);
}

// The Closest column of each student's row, in line order.
QStringList ClosestShown(ClassReportsWindow* reports) {
    QAbstractItemModel* model = reports->Table()->model();
    QStringList cells(model->rowCount());
    for (int r = 0; r < model->rowCount(); ++r)
        cells[model->index(r, ClassReportsWindow::LineColumn).data().toInt() - 1] =
            model->index(r, ClassReportsWindow::ClosestColumn).data().toString();
    return cells;
}

// Builds reports whose likeness is known and checks the Closest column, first as the window opens
// and then after another student's report is saved while it stays open.
void TestClassWindow::classReportsNameTheClosest() {
    Window win;
    TForm1& w = win.Start();
    // Amelia's report will match Harry's copied one completely. With the check on, Copy would stop
    // to ask, and the loop below counts on Copy stepping on to the next student.
    w.Prefs->Set(keys::kAlikeThreshold, kAlikeOff); // the copies below go without asking
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f\nBen Ode, m\nCara Diaz, f"));
    // Harry and Amelia: the same two comments; Ben: one of them and a sentence of his own.
    for (int student = 0; student < 2; ++student) {
        // The first pass writes for Harry and the second for Amelia, since Copy moves on at the
        // end of each. Ben is left current when the loop ends.
        ClickLine(w.Sections->SynEdit(0), 0);
        ClickLine(w.Sections->SynEdit(0), 1);
        w.Report->BitBtn2->click();
    }
    QCOMPARE(w.Student->Name(), QStringLiteral("Ben Ode"));
    ClickLine(w.Sections->SynEdit(0), 0);
    Type(w, QStringLiteral(" Ben plays the violin in the orchestra."));
    QCOMPARE(win.f.prompts.Texts("choice"), QStringList());

    w.Classes->ClassReportsItem->trigger();
    ClassReportsWindow* reports = w.Classes->ReportsWindow();
    QVERIFY(reports && reports->isVisible());
    // Harry and Amelia are 100% alike although their names and pronouns differ. Ben is equally
    // like both of them, and the first in the list is the one named. Cara has no report, so her
    // cell is empty and nobody is shown as closest to her.
    QCOMPARE(ClosestShown(reports),
             QStringList({"Amelia Hart (100%)", "Harry Jones (100%)", "Harry Jones (15%)", ""}));

    // Cara's report, written while the window is open, is taken in once it is saved.
    w.ClassList->GoToLine(3);
    QCOMPARE(w.Student->Name(), QStringLiteral("Cara Diaz"));
    Type(w, QStringLiteral("Cara plays the violin in the orchestra."));
    w.Classes->Session().SaveNow();
    const QStringList after = ClosestShown(reports);
    // The closest student is worked out afresh for everyone, not just for Cara: Ben's cell moves
    // from Harry at 15% to Cara at 76%, because they now share the violin sentence.
    QCOMPARE(after[2], QStringLiteral("Cara Diaz (76%)"));
    QCOMPARE(after[3], QStringLiteral("Ben Ode (76%)"));
}

// The question needs three things at once: a likeness that reaches the threshold, another
// student's report already copied, and an open class. The last rows each take away one of them and
// expect an empty question, which means that Copy goes straight through.
void TestClassWindow::copyAsksWhenVeryLikeACopy_data() {
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("rearranged"); // Amelia's two comments in the other order
    QTest::addColumn<bool>("harryCopied");
    QTest::addColumn<bool>("classOpen");
    QTest::addColumn<QString>("question");

    const QString identical = QStringLiteral("Very like Harry Jones's report (100%).");
    QTest::newRow("the same comments, above the threshold")
        << 85 << false << true << true << identical;
    // A likeness of exactly 100 against a threshold of 100 still asks, so the comparison includes
    // the threshold itself.
    QTest::newRow("at the threshold") << 100 << false << true << true << identical;
    // The same two sentences the other way round read 80% alike.
    QTest::newRow("rearranged, at the threshold")
        << 80 << true << true << true << QStringLiteral("Very like Harry Jones's report (80%).");
    // One above the 80% these two reports reach. Together with the row before, it fixes the
    // boundary: 80 asks and 81 does not.
    QTest::newRow("rearranged, below the threshold") << 81 << true << true << true << QString();
    // Cast to int because Qt Test checks the type of each value in a row against the type its
    // column was declared with.
    QTest::newRow("off") << int(kAlikeOff) << false << true << true << QString();
    // Harry's report is the same, but only saved: nothing copied to compare with.
    QTest::newRow("no copied report") << 85 << false << false << true << QString();
    QTest::newRow("no class open") << 85 << false << true << false << QString();
}

// Writes Harry's report, then Amelia's from the same two comments, and copies Amelia's. Where a
// question is expected it is answered with Copy Anyway, so every row ends the same way: her text
// on the clipboard and Ben current.
void TestClassWindow::copyAsksWhenVeryLikeACopy() {
    QFETCH(int, threshold);
    QFETCH(bool, rearranged);
    QFETCH(bool, harryCopied);
    QFETCH(bool, classOpen);
    QFETCH(QString, question);
    Window win;
    TForm1& w = win.Start();
    w.Prefs->Set(keys::kAlikeThreshold, threshold);
    const QString list = QStringLiteral("Harry Jones, m\nAmelia Hart, f\nBen Ode, m");
    // Both branches put the same three students in the list with Harry current, so the rows differ
    // only in whether a class is open.
    if (classOpen) {
        NewClass(win, w, list);
    } else {
        w.MenuItem18->trigger();
        w.ClassList->Memo3->setPlainText(list);
        QTest::mouseClick(w.ClassList->BitBtn6, Qt::LeftButton); // Go
    }
    QCOMPARE(w.Student->Name(), QStringLiteral("Harry Jones"));
    ClickLine(w.Sections->SynEdit(0), 0);
    ClickLine(w.Sections->SynEdit(0), 1);
    // Both ways lead to Amelia. Copy marks Harry's report as copied, while Scroll Down only keeps
    // it, and that is the difference the harryCopied column tests.
    if (harryCopied)
        w.Report->BitBtn2->click();
    else
        QTest::mouseClick(w.ClassList->BitBtn9, Qt::LeftButton); // Scroll Down
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    // Harry's own Copy must not have asked, since no copied report existed before it. This also
    // leaves the record empty for the check after Amelia's Copy.
    QCOMPARE(win.f.prompts.Texts("choice"), QStringList());

    ClickLine(w.Sections->SynEdit(0), rearranged ? 1 : 0);
    ClickLine(w.Sections->SynEdit(0), rearranged ? 0 : 1);
    const QString amelia = Report(w);
    // Fixes the exact text before it is measured. The name and pronoun differ from Harry's report,
    // so any likeness found comes from the comments themselves.
    QCOMPARE(amelia, rearranged ? QStringLiteral("She is kind. Amelia Hart tries hard.")
                                : QStringLiteral("Amelia Hart tries hard. She is kind."));
    if (!question.isEmpty())
        win.f.prompts.Push(true); // Copy Anyway
    w.Report->BitBtn2->click();
    QCOMPARE(win.f.prompts.Texts("choice"),
             question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
        QCOMPARE(win.f.prompts.lastButtons, (QStringList{"&Copy Anyway", "&Go Back"}));
        // Go Back is the default button, so a stray Enter cannot send a near copy to the
        // clipboard.
        QCOMPARE(win.f.prompts.ShownList().last().defaultButton, QString("&Go Back"));
    }
    // Copied, and on to Ben.
    QCOMPARE(QApplication::clipboard()->text(), amelia);
    QCOMPARE(w.Student->Name(), QStringLiteral("Ben Ode"));
    QVERIFY(win.f.prompts.AllAnswersUsed());
}

// Copy does several things: it fills the clipboard, signals `copied`, records the status and steps
// on. The question has to come before all of them, so after Go Back each one is checked to be
// unchanged. The same report is then copied to show that nothing was left half done.
void TestClassWindow::veryLikeGoBackLeavesEverything() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f\nBen Ode, m"));
    ClickLine(w.Sections->SynEdit(0), 0);
    w.Report->BitBtn2->click();
    // A known text on the clipboard, so that a Copy which wrote to it before asking would be
    // noticed. Harry's Copy had already filled it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    ClickLine(w.Sections->SynEdit(0), 0);
    const QString amelia = Report(w);
    QSignalSpy copied(w.Report, &ReportPanel::copied);

    win.f.prompts.Push(false); // Go Back
    w.Report->BitBtn2->click();
    QCOMPARE(win.f.prompts.Texts("choice"),
             QStringList{QStringLiteral("Very like Harry Jones's report (100%).")});
    // The spy was attached after Harry's Copy, so it counts Amelia's attempts alone: 0 after Go
    // Back and 1 after Copy Anyway.
    QCOMPARE(copied.count(), 0);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(Report(w), amelia);
    // Copying through the box would need its text selected. A selection left behind would be
    // replaced by the teacher's next keystroke.
    QVERIFY(!w.Report->Memo1->textCursor().hasSelection());
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(w.ClassList->NamePosition, 1);
    QCOMPARE(w.Classes->ClassStatus()->text(), QStringLiteral("8C: 1 of 3 copied"));
    const ClassMember ameliaInClass = w.Classes->Session().Reports().at(1).student;
    QCOMPARE(ameliaInClass.name, std::string("Amelia Hart"));

    win.f.prompts.Push(true); // Copy Anyway
    w.Report->BitBtn2->click();
    QCOMPARE(copied.count(), 1);
    QCOMPARE(QApplication::clipboard()->text(), amelia);
    QCOMPARE(w.Student->Name(), QStringLiteral("Ben Ode"));
    QCOMPARE(w.Classes->ClassStatus()->text(), QStringLiteral("8C: 2 of 3 copied"));
    QCOMPARE(w.Classes->Session().Reports().at(1).report.status, ReportStatus::Copied);
    QVERIFY(win.f.prompts.AllAnswersUsed());
}

void TestClassWindow::ownEarlierCopyIsNotAnother() {
    // Harry's report copied again, as it was: the copy it is like is his own.
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f\nBen Ode, m"));
    ClickLine(w.Sections->SynEdit(0), 0);
    ClickLine(w.Sections->SynEdit(0), 1);
    const QString harry = Report(w);
    w.Report->BitBtn2->click();
    w.ClassList->GoToLine(0);
    QCOMPARE(w.Student->Name(), QStringLiteral("Harry Jones"));
    QCOMPARE(Report(w), harry);
    // The text is the same as a copied report in the class, yet no question may come, because a
    // student is never compared with their own earlier copy. Otherwise copying a second time would
    // always be stopped at 100%.
    w.Report->BitBtn2->click();
    QCOMPARE(win.f.prompts.Texts("choice"), QStringList());
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
}

// Reads a school export into a class that is already open. The imported students replace Harry,
// who has no saved report, so he leaves without a question.
void TestClassWindow::importFillsListAndClass() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m"));
    const QString csv = win.f.WriteFile(
        "export.csv", "Forename,Surname,Sex\r\nAmelia,Hart,F\r\nBen,Ode,M\r\n");
    // Import asks for the file first and then shows its own window, which is accepted as it
    // stands.
    win.f.prompts.Push(csv);
    win.f.prompts.Push(ScriptedPrompts::Accepted());
    w.Classes->ImportClassListItem->trigger();
    // A new class uses first names in reports; the class keeps the full names.
    QCOMPARE(w.ClassList->Memo3->toPlainText(), QStringLiteral("Amelia, f\nBen, m"));
    // Two, not three: the list is replaced by the import and not added to.
    QCOMPARE(w.Classes->Session().StudentCount(), 2);
    QCOMPARE(SavedReports(w), QStringList({"Amelia Hart: ", "Ben Ode: "}));
}

// A class imported from the school's export writes first names: `#`, the name box and the
// list give the name used in reports, Class Reports, the exports and the status the full name,
// and the name check knows every form of every name.
void TestClassWindow::nameUsedInReports() {
    Window win;
    TForm1& w = win.Start();
    // The macro is a string literal, so the compiler joins it with the file name into one path.
    win.f.prompts.Push(QStringLiteral(QUILLON_TEST_DATA "/class_8c_export.csv"));
    win.f.prompts.Push(
        ScriptedPrompts::Accepted());
    w.Classes->ImportClassListItem->trigger();
    win.f.prompts.Push(win.f.Path(QStringLiteral("8C.qclass")));
    win.f.prompts.Push(
        ScriptedPrompts::Accepted());
    w.Classes->NewClassItem->trigger();
    QVERIFY(w.Classes->ClassOpen());
    QVERIFY(w.ClassList->Memo3->toPlainText().startsWith(
        QStringLiteral("Amelia, f\nBen, m\nChloe, f\nDan, m\n")));

    w.ClassList->GoToLine(1);
    QCOMPARE(w.Student->Edit1->text(), QStringLiteral("Ben"));
    QVERIFY(w.Student->RadioButton1->isChecked());
    ClickLine(w.Sections->SynEdit(0), 0);
    QCOMPARE(Report(w), QStringLiteral("Ben tries hard."));
    // The status shows the full name while the list and the name box say only "Ben", so the
    // teacher can still tell which Ben is meant.
    QVERIFY2(w.Classes->ClassStatus()->text().endsWith(QStringLiteral(" \u00b7 Ben Okafor")),
             qPrintable(w.Classes->ClassStatus()->text()));
    QCOMPARE(SavedReports(w)[1], QStringLiteral("Ben Okafor: Ben tries hard."));
    // The class's uses of a line read each report in the name it was written with.
    QVERIFY(w.Classes->Session().SaveNow());
    // The count is finished separately from the save, so the test waits for it. Read too early,
    // the figure could still be the one from before Ben's report was saved.
    w.ClassUsage->WaitForCount();
    // Asked for with the bank's own line, `#` and all, although the saved report says "Ben tries
    // hard.". The match works only if the name used in the report is put in place of `#`, not the
    // full name "Ben Okafor".
    QCOMPARE(w.Sections->ClassUseText(QStringLiteral("# tries hard.")),
             QStringLiteral("used in 1 of 10"));
    // Surnames the list no longer shows are names all the same, never misspelt.
    const QStringList names = w.Spellings->NamesInUse();
    QVERIFY(names.contains(QStringLiteral("Okafor")) && names.contains(QStringLiteral("Benjamin")));

    w.Classes->ClassReportsItem->trigger();
    const QAbstractItemModel* model = w.Classes->ReportsWindow()->Table()->model();
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Ben Okafor"));
    w.Classes->ReportsWindow()->close();

    // Amelia's report naming Ben by his surname is stopped before Copy.
    w.ClassList->GoToLine(0);
    // "Okafor" appears neither in the list nor in the name box. The check can catch it only
    // through the full names kept with the class.
    Type(w, QStringLiteral("Amelia sat with Okafor."));
    win.f.prompts.Push(false); // Go Back
    w.Report->BitBtn2->click();
    const QStringList asked = win.f.prompts.Texts("choice");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0], QStringLiteral("Mentions Okafor (another student)."));

    // An edited line is the same student under the name the teacher gives.
    QTextCursor line(w.ClassList->Memo3->document()->findBlockByNumber(1));
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line.insertText(QStringLiteral("Benji, m"));
    QCOMPARE(SavedReports(w)[1], QStringLiteral("Ben Okafor: Ben tries hard."));
    // The new text becomes the preferred name, while the school ID and the saved report stay. Had
    // the edit been taken as a new student, both would be lost. The saved report still says "Ben":
    // written text is not changed when a name is.
    QCOMPARE(w.Classes->Session().Members()[1].record.preferred, std::string("Benji"));
    QCOMPARE(w.Classes->Session().Members()[1].record.schoolId, std::string("004212"));
}

// New Class asks for the class's name and subject and offers the last class's teacher; Class
// Properties changes them, and the name used in reports, which the list and # follow.
void TestClassWindow::classProperties() {
    Window win;
    TForm1& w = win.Start();
    win.f.prompts.Push(QStringLiteral(QUILLON_TEST_DATA "/class_8c_export.csv"));
    win.f.prompts.Push(
        ScriptedPrompts::Accepted());
    w.Classes->ImportClassListItem->trigger();
    QString offeredName;
    QString offeredTeacher;
    // Queues one answer to the properties window. It reads what the window offers before typing
    // over it, so the test can check both the offers and the result.
    const auto answer = [&](const QString& name, const QString& subject, const QString& teacher) {
        // The texts are captured by value because the action runs later, inside trigger(), when
        // the arguments of `answer` no longer exist. The two offered strings are captured by
        // reference so that the test can read them afterwards; they live as long as the test.
        win.f.prompts.Push(
            ScriptedPrompts::ModalAction([=, &offeredName, &offeredTeacher](QDialog* d) {
                auto* dialog = qobject_cast<ClassPropertiesDialog*>(d);
                // Any other window coming up at this point is cancelled. The offered texts then
                // stay as they were and the checks below fail, in place of a crash on a null
                // pointer.
                if (!dialog || d->objectName() != QStringLiteral("ClassProperties"))
                    return int(QDialog::Rejected);
                offeredName = dialog->ClassNameBox->text();
                offeredTeacher = dialog->TeacherBox->text();
                dialog->ClassNameBox->setText(name);
                dialog->SubjectBox->setText(subject);
                dialog->TeacherBox->setText(teacher);
                dialog->TermBox->setText(QStringLiteral("Summer 2026"));
                return int(QDialog::Accepted);
            }));
    };
    // The file is asked for before the properties, so its answer goes into the queue first.
    win.f.prompts.Push(win.f.Path(QStringLiteral("8C.qclass")));
    answer(QStringLiteral("8C science"), QStringLiteral("Science"), QStringLiteral("Ms Rahman"));
    w.Classes->NewClassItem->trigger();
    // The name offered comes from the file chosen, "8C.qclass" without its ending. No class came
    // before this one, so the teacher's box starts empty.
    QCOMPARE(offeredName, QStringLiteral("8C"));
    QCOMPARE(offeredTeacher, QString());
    ClassProperties expected{"8C science", "Science", "Ms Rahman", "Summer 2026",
                             NameInReports::PreferredOrFirst};
    QCOMPARE(w.Classes->Session().Properties(), expected);
    // The status takes the name from the properties and not from the file, which is still called
    // 8C.
    QVERIFY(w.Classes->ClassStatus()->text().startsWith(QStringLiteral("8C science: 0 of 10")));

    // The next class is offered the teacher.
    w.ClassList->GoToLine(1);
    ClickLine(w.Sections->SynEdit(0), 0);
    QCOMPARE(Report(w), QStringLiteral("Ben tries hard."));
    // Full names from now on: the list and the name box follow, Ben's report stays his.
    QString nameUsedOffered;
    win.f.prompts.Push(ScriptedPrompts::ModalAction([&nameUsedOffered](QDialog* d) {
        auto* dialog = qobject_cast<ClassPropertiesDialog*>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        nameUsedOffered = dialog->NameInReportsBox->currentText();
        // Index 1 is the full name, as the check of nameInReports below confirms. Nothing else is
        // touched, so the teacher and the other properties must come back from the window
        // unchanged.
        dialog->NameInReportsBox->setCurrentIndex(1);
        return int(QDialog::Accepted);
    }));
    QCOMPARE(w.Classes->ClassPropertiesItem->objectName(), QStringLiteral("ClassPropertiesItem"));
    w.Classes->ClassPropertiesItem->trigger();
    QCOMPARE(nameUsedOffered, QStringLiteral("Preferred or first name"));
    QCOMPARE(w.Classes->Session().Properties().nameInReports, NameInReports::Full);
    QCOMPARE(w.Classes->Session().Properties().teacher, std::string("Ms Rahman"));
    QVERIFY(w.ClassList->Memo3->toPlainText().startsWith(
        QStringLiteral("Amelia Hart, f\nBen Okafor, m\n")));
    QCOMPARE(w.Student->Edit1->text(), QStringLiteral("Ben Okafor"));
    // The change applies to what is written from now on. Ben's text keeps the short name, and the
    // list and the name box change around it without the report being loaded under another
    // student.
    QCOMPARE(Report(w), QStringLiteral("Ben tries hard."));
    ClickLine(w.Sections->SynEdit(0), 1);
    QCOMPARE(Report(w), QStringLiteral("Ben tries hard. He is kind."));
    w.ClassList->GoToLine(0);
    // Amelia had nothing written before the change, so her report shows the new rule directly: `#`
    // gives "Amelia Hart", where Ben's earlier click gave "Ben".
    ClickLine(w.Sections->SynEdit(0), 0);
    QCOMPARE(Report(w), QStringLiteral("Amelia Hart tries hard."));
    QCOMPARE(SavedReports(w)[1], QStringLiteral("Ben Okafor: Ben tries hard. He is kind."));

    win.f.prompts.Push(win.f.Path(QStringLiteral("9A.qclass")));
    answer(QStringLiteral("9A"), QStringLiteral("Maths"), QStringLiteral("Ms Rahman"));
    // Made while 8C is still open. The name offered follows the new file, and the teacher is
    // carried over from the class before it.
    w.Classes->NewClassItem->trigger();
    QCOMPARE(offeredName, QStringLiteral("9A"));
    QCOMPARE(offeredTeacher, QStringLiteral("Ms Rahman"));
    QVERIFY(win.f.prompts.AllAnswersUsed());
}

// A newer export read into the open class: students matched by ID, then by full name, keep
// their reports under their new names; new students join; a leaver with a saved report is
// asked about, one without goes.
void TestClassWindow::reimportUpdatesTheClass_data() {
    QTest::addColumn<bool>("takeOut");
    QTest::newRow("leaver kept") << false;
    QTest::newRow("leaver taken out") << true;
}

// Imports one list, makes it a class, writes three reports and then imports a changed list. The
// second list is built so that each rule for matching students is needed by someone in it.
void TestClassWindow::reimportUpdatesTheClass() {
    QFETCH(bool, takeOut);
    Window win;
    TForm1& w = win.Start();
    // Writes the export under the same file name each time and queues the answers in the order
    // they are asked. `answer` is given only where a student with a report is about to leave;
    // without it, a question about leavers would find no answer waiting.
    const auto import = [&](const QByteArray& csv, std::optional<bool> answer) {
        win.f.prompts.Push(win.f.WriteFile("export.csv", csv));
        win.f.prompts.Push(
            ScriptedPrompts::Accepted());
        if (answer)
            win.f.prompts.Push(*answer);
        w.Classes->ImportClassListItem->trigger();
    };
    // Imported with no class open, then made a class: the records come with it.
    import("Adno,Surname,Forename,Preferred forename,Gender,Reg\r\n"
           "1,Hart,Amelia,,F,8C\r\n2,Okafor,Benjamin,Ben,M,8C\r\n3,Nguyen,Chloe,,F,8C\r\n"
           "4,Price,Daniel,Dan,M,8C\r\n5,Ali,Farhan,,M,8C\r\n",
           std::nullopt);
    // With no class open the list shows full names, using the preferred one where there is one:
    // Daniel Price is "Dan Price". Making the class switches the list to first names.
    QCOMPARE(w.ClassList->Memo3->toPlainText(),
             QStringLiteral("Amelia Hart, f\nBen Okafor, m\nChloe Nguyen, f\nDan Price, m\n"
                            "Farhan Ali, m"));
    win.f.prompts.Push(win.f.Path(QStringLiteral("8C.qclass")));
    win.f.prompts.Push(
        ScriptedPrompts::Accepted());
    w.Classes->NewClassItem->trigger();
    QCOMPARE(w.ClassList->Memo3->toPlainText(),
             QStringLiteral("Amelia, f\nBen, m\nChloe, f\nDan, m\nFarhan, m"));
    // The list's text holds no school ID, so finding it here proves that the imported records were
    // kept beside the lines and handed over to the new class.
    QCOMPARE(w.Classes->Session().Members()[1].record.schoolId, std::string("2"));

    // Reports for Amelia, Ben and Dan; Farhan has none.
    for (int line : {0, 1, 3}) {
        w.ClassList->GoToLine(line);
        // The text carries the line number, so a report that ends up with the wrong student after
        // the import can be recognised: "Report 3." must stay with Dan wherever he is.
        Type(w, QStringLiteral("Report %1.").arg(line));
    }
    const QStringList before = SavedReports(w);
    QCOMPARE(before.size(), 5);

    // Amelia renamed (same ID), Ben without his ID (same full name), Dan and Farhan gone,
    // Grace new; Chloe moved.
    import("Adno,Surname,Forename,Preferred forename,Gender,Reg\r\n"
           "3,Nguyen,Chloe,,F,9C\r\n1,Hart-Lee,Amelia,Millie,F,9C\r\n,Okafor,Benjamin,Ben,M,9C\r\n"
           "6,O'Neill,Grace,,F,9C\r\n",
           takeOut);
    // One question for the whole import. Only Dan is named, as he is the leaver with a report;
    // Farhan has none and goes without being mentioned.
    const QStringList asked = win.f.prompts.Texts("choice");
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].startsWith("This import takes 1 student with a saved report out of the "
                                 "class") &&
                 asked[0].contains("Dan Price") && !asked[0].contains("Farhan"),
             qPrintable(asked[0]));
    QCOMPARE(win.f.prompts.lastButtons,
             (QStringList{QStringLiteral("Take Them Out"), QStringLiteral("Keep Them")}));

    // The new order is that of the export, and the reports move with the students. Amelia is found
    // by ID 1 though both her names changed, and Ben by his full name though his ID is blank.
    QStringList expected = {"Chloe Nguyen: ", "Millie Hart-Lee: Report 0.", "Ben Okafor: Report 1.",
                            "Grace O'Neill: "};
    QString lines = QStringLiteral("Chloe, f\nMillie, f\nBen, m\nGrace, f");
    // A leaver who is kept goes to the end of the list, after the students the export names.
    if (!takeOut) {
        expected << "Dan Price: Report 3.";
        lines += QStringLiteral("\nDan, m");
    }
    QCOMPARE(SavedReports(w), expected);
    QCOMPARE(w.ClassList->Memo3->toPlainText(), lines);
    const std::vector<ClassMember>& members = w.Classes->Session().Members();
    QCOMPARE(members[1].record.surname, std::string("Hart-Lee"));
    // The extra column is taken from the newer export, so the registration group reads 9C and not
    // the 8C of the first import.
    QCOMPARE(members[1].record.fields, StudentFields({{"Reg", "9C"}}));
    QCOMPARE(members[3].record.schoolId, std::string("6"));
}

// Answers the Export Class Reports window: `act` fills it in, then Export is pressed.
void AnswerExport(Window& win, std::function<void(ExportDialog&)> act) {
    // `act` is copied into the queued answer because that answer outlives this call and runs when
    // the window opens. The variables a test captures by reference have to live until it triggers
    // the export, which they do as locals of the test.
    win.f.prompts.Push(ScriptedPrompts::ModalAction([act](QDialog* d) {
        auto* dialog = qobject_cast<ExportDialog*>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        act(*dialog);
        return int(QDialog::Accepted);
    }));
}

// Everything is selected first so that the keys replace the path offered. Typing, unlike setText,
// also sends the signals of a user's edit, so the window can react to the ending. Separators are
// native because that is how the window shows paths.
void TypePath(ExportDialog& dialog, const QString& path) {
    dialog.PathBox->selectAll();
    QTest::keyClicks(dialog.PathBox, QDir::toNativeSeparators(path));
}

void TestClassWindow::exportWritesEveryReport() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f"));
    ClickLine(w.Sections->SynEdit(0), 0);
    // Offered: "<class> reports.pdf" beside the class file, as a PDF; the ending typed
    // chooses the type.
    const QString out = win.f.Path(QStringLiteral("reports.csv"));
    QString offered;
    QString typeOffered;
    QString typeTaken;
    // Starts as true so that the check below fails if the window never opened and the action never
    // ran.
    bool perPageForCsv = true;
    AnswerExport(win, [&](ExportDialog& dialog) {
        offered = dialog.PathBox->text();
        typeOffered = dialog.TypeBox->currentText();
        TypePath(dialog, out);
        typeTaken = dialog.TypeBox->currentText();
        perPageForCsv = dialog.PerPageBox->isEnabled();
    });
    w.Classes->ExportClassReportsItem->trigger();
    QCOMPARE(offered, QDir::toNativeSeparators(win.f.Path(QStringLiteral("8C reports.pdf"))));
    QCOMPARE(typeOffered, QStringLiteral("PDF (*.pdf)"));
    QCOMPARE(typeTaken, QStringLiteral("CSV spreadsheet (*.csv)"));
    QVERIFY(!perPageForCsv);
    QVERIFY(AppFixture::ReadFile(out).startsWith("\xEF\xBB\xBFID,Forename,Surname,"));
    const QString csv = QString::fromUtf8(AppFixture::ReadFile(out));
    // "draft" is the status of a report written but not yet copied. The empty places between
    // commas are columns with nothing known for Harry, and they have to stay so that later values
    // keep their column.
    QVERIFY2(csv.contains(QStringLiteral(",Harry,Jones,,m,8C,,,draft,")), qPrintable(csv));
    QVERIFY(csv.contains(QStringLiteral("Harry Jones tries hard.")));
    // Amelia has no report but still gets a row, so the export covers the whole class.
    QVERIFY(csv.contains(QStringLiteral(",Amelia,Hart,,f,8C,")));

    // Without a class there is nothing to export, and it says so.
    w.Classes->CloseClassItem->trigger();
    win.f.prompts.ClearShown();
    w.Classes->ExportClassReportsItem->trigger();
    QCOMPARE(win.f.prompts.Texts("message").size(), 1);
    // The message has to come in place of the export window, not after it was filled in.
    QCOMPARE(win.f.prompts.Texts("modal"), QStringList());
}

void TestClassWindow::exportTypeFollowsChoice() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f"));
    ClickLine(w.Sections->SynEdit(0), 0);

    // The type chosen gives the file its ending.
    QString path;
    AnswerExport(win, [&](ExportDialog& dialog) {
        // Looked up by its text so that the test does not depend on the order of the types. The
        // change has to reach the path box by itself, since the test only reads it afterwards.
        dialog.TypeBox->setCurrentIndex(
            dialog.TypeBox->findText(QStringLiteral("Word document (*.docx)")));
        path = dialog.PathBox->text();
    });
    w.Classes->ExportClassReportsItem->trigger();
    QCOMPARE(path, QDir::toNativeSeparators(win.f.Path(QStringLiteral("8C reports.docx"))));
    // A .docx file is a ZIP archive, and those begin with "PK". This shows that the content
    // matches the ending and not just the name.
    QVERIFY(AppFixture::ReadFile(win.f.Path(QStringLiteral("8C reports.docx"))).startsWith("PK"));

    // A name typed without an ending takes the type's; one student per page is for the PDF.
    AnswerExport(win, [&](ExportDialog& dialog) {
        TypePath(dialog, win.f.Path(QStringLiteral("for parents")));
        dialog.PerPageBox->setChecked(true);
    });
    w.Classes->ExportClassReportsItem->trigger();
    const QByteArray pdf = AppFixture::ReadFile(win.f.Path(QStringLiteral("for parents.pdf")));
    QVERIFY(pdf.startsWith("%PDF"));
    // "/Type /Page" is also found inside "/Type /Pages", the entry for the page tree, so those are
    // taken away. With one tree entry and two pages that is 3 - 1 = 2, one page for each student.
    QCOMPARE(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 2);

    // Browse...: the save dialog opens on the type shown, and its ending sets the type.
    QString typeAfterBrowse;
    AnswerExport(win, [&](ExportDialog& dialog) {
        dialog.BrowseButton->click();
        typeAfterBrowse = dialog.TypeBox->currentText();
    });
    // Queued after the answer to the export window, because the save dialog opens from inside it
    // when Browse is clicked and takes the next answer.
    win.f.prompts.Push(win.f.Path(QStringLiteral("picked.odt")));
    w.Classes->ExportClassReportsItem->trigger();
    QVERIFY(win.f.prompts.lastFilter.startsWith(QStringLiteral("PDF (*.pdf);;")));
    QCOMPARE(win.f.prompts.lastFolder, win.f.Path(QStringLiteral("8C reports.pdf")));
    QCOMPARE(typeAfterBrowse, QStringLiteral("OpenDocument text (*.odt)"));
    QVERIFY(AppFixture::ReadFile(win.f.Path(QStringLiteral("picked.odt"))).startsWith("PK"));
    QVERIFY(win.f.prompts.AllAnswersUsed());
}

// The file already there has the very name the export offers, so accepting the window as it stands
// runs into it. A No must leave its content alone, and a Yes must replace it.
void TestClassWindow::exportAsksBeforeReplacing() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m"));
    ClickLine(w.Sections->SynEdit(0), 0);
    const QString out = win.f.WriteFile("8C reports.pdf", "handed in");
    AnswerExport(win, [](ExportDialog&) {});
    win.f.prompts.Push(false);
    w.Classes->ExportClassReportsItem->trigger();
    QCOMPARE(win.f.prompts.Texts("question"),
             QStringList({QStringLiteral("8C reports.pdf already exists. Replace it?")}));
    QCOMPARE(AppFixture::ReadFile(out), QByteArray("handed in"));
    AnswerExport(win, [](ExportDialog&) {});
    win.f.prompts.Push(true);
    w.Classes->ExportClassReportsItem->trigger();
    QVERIFY(AppFixture::ReadFile(out).startsWith("%PDF"));
    // The trailing * in the pattern and QDir::Hidden would also turn up a temporary or backup file
    // beside the PDF. Exactly one name means that neither the refused export nor the finished one
    // left anything behind.
    QCOMPARE(QDir(win.f.Path(QString()))
                 .entryList({QStringLiteral("*.pdf*")}, QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("8C reports.pdf")}));
}

void TestClassWindow::exportThroughTemplate() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f"));
    ClickLine(w.Sections->SynEdit(0), 0);
    const QByteArray ns =
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    // Builds the smallest template the test needs: an archive with just the main document part.
    // {Report} is split over two runs, as word processors often store text, so it is found only if
    // the runs of a paragraph are read together. {Grade} is a name the program does not know.
    ZipWriter zip;
    zip.Add(QStringLiteral("word/document.xml"),
            "<w:document " + ns +
                "><w:body><w:p><w:r><w:t>{Name}: {Rep</w:t></w:r><w:r>"
                "<w:t>ort} {Grade}</w:t></w:r></w:p></w:body></w:document>");
    const QString school = win.f.WriteFile("school.docx", zip.Finish());

    // One document: what is not known is named before anything is written.
    QString note;
    QString target;
    win.f.prompts.Push(ScriptedPrompts::ModalAction([&](QDialog* d) {
        auto* dialog = qobject_cast<TemplateExportDialog*>(d);
        dialog->TemplateBox->setText(school);
        // Called directly so that the note and the target are up to date before they are read,
        // without waiting for the window to react to the new text.
        dialog->CheckTemplate();
        note = dialog->Note();
        target = dialog->TargetBox->text();
        return int(QDialog::Accepted);
    }));
    // Answers the question about {Grade}, which comes after the export window is accepted and
    // before the file is written.
    win.f.prompts.Push(true);
    w.Classes->ExportThroughTemplateItem->trigger();
    QVERIFY2(note.contains(QStringLiteral("left as they stand: {Grade}")), qPrintable(note));
    QCOMPARE(target, QDir::toNativeSeparators(win.f.Path(QStringLiteral("8C reports.docx"))));
    const QStringList asked = win.f.prompts.Texts("choice");
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains(QStringLiteral("{Grade}")), qPrintable(asked[0]));
    QCOMPARE(QDir(win.f.Path(QString())).entryList({QStringLiteral("*.docx")}, QDir::Files),
             QStringList({QStringLiteral("8C reports.docx"), QStringLiteral("school.docx")}));

    // One file per student, named by the pattern, in a folder of their own.
    const QString folder = win.f.Path(QStringLiteral("8C reports"));
    win.f.prompts.Push(ScriptedPrompts::ModalAction([&](QDialog* d) {
        auto* dialog = qobject_cast<TemplateExportDialog*>(d);
        dialog->TemplateBox->setText(school);
        dialog->CheckTemplate();
        dialog->FilePerStudentButton->setChecked(true);
        // Choosing one file per student turns the target from a document into a folder: "8C
        // reports.docx" becomes "8C reports". It is read after the button is set for that reason.
        target = dialog->TargetBox->text();
        return int(QDialog::Accepted);
    }));
    win.f.prompts.Push(true);
    w.Classes->ExportThroughTemplateItem->trigger();
    QCOMPARE(target, QDir::toNativeSeparators(folder));
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList({QStringLiteral("Hart Amelia.docx"), QStringLiteral("Jones Harry.docx")}));
    QVERIFY(win.f.prompts.AllAnswersUsed());
}

// A file that cannot be opened as a class must change nothing. The warning names the file, the
// list in the window stays, and the file keeps its bytes; SQLite must not have turned it into an
// empty database.
void TestClassWindow::badClassFileSaysWhy() {
    Window win;
    TForm1& w = win.Start();
    const QString bad = win.f.WriteFile("broken.qclass", "not a database at all");
    w.ClassList->Memo3->setPlainText(QStringLiteral("Kept, m"));
    win.f.prompts.Push(bad);
    w.Classes->OpenClassItem->trigger();
    QVERIFY(!w.Classes->Session().IsOpen());
    const QStringList warnings = win.f.prompts.Texts("warning");
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("broken.qclass")), qPrintable(warnings.first()));
    QCOMPARE(w.ClassList->Memo3->toPlainText(), QStringLiteral("Kept, m"));
    QCOMPARE(AppFixture::ReadFile(bad), QByteArray("not a database at all"));
}

void TestClassWindow::newerDraftGoesToItsStudent() {
    // A run killed after Ben's draft was written but before the class remembered him.
    Window win;
    TForm1& w = win.Start();
    const QString path = NewClass(win, w, QStringLiteral("Harry Jones, m\nBen Ode, m"));
    ClickLine(w.Sections->SynEdit(0), 0);
    w.close();
    win.f.app.reset();
    const QString data = win.f.Path(QStringLiteral("data"));
    // Removes whatever drafts the first run left, so that the one written next is the only one the
    // restart can find and the single question below is certain to be about it.
    for (const QString& draft : DraftKeeper::Drafts(data))
        QVERIFY(QFile::remove(draft));
    // Written by hand to set up a state that an orderly close does not leave: the class was last
    // at Harry, while the draft belongs to Ben and holds text the class has never seen.
    WriteDraft(DraftKeeper::DraftPath(data, QStringLiteral("killed")).toStdString(),
               {"Ben Ode", GenderLetter::Male, "Ben Ode listens. Newer."});
    win.f.prompts.Push(true);
    TForm1& again = win.f.Start();
    QCOMPARE(win.f.prompts.Texts("question"),
             QStringList{QStringLiteral("Restore the unfinished report for Ben Ode?")});
    QCOMPARE(again.Student->Name(), QStringLiteral("Ben Ode"));
    // The draft has to move the class to Ben's line. Loaded while Harry was still current, the
    // text would be saved over Harry's report, which the last check rules out.
    QCOMPARE(again.ClassList->NamePosition, 1);
    QCOMPARE(Report(again), QStringLiteral("Ben Ode listens. Newer."));
    // The restored text is so far only in the box, so it is saved before the file is opened a
    // second time and read.
    again.Classes->SaveAll();
    std::vector<ClassMember> students;
    auto file = ClassFile::Open(path.toStdString(), true, &students);
    QCOMPARE(QString::fromStdString(file->Report(students.at(1).id).text),
             QStringLiteral("Ben Ode listens. Newer."));
    QVERIFY(QString::fromStdString(file->Report(students.at(0).id).text)
                .startsWith(QStringLiteral("Harry Jones tries hard.")));
}

void TestClassWindow::theyDraftRestoredAsThey() {
    Window win;
    {
        // The inner braces matter: QSettings writes its values to the file when it is destroyed,
        // and the program has to find them there when it starts.
        QSettings ini(win.f.Path(QStringLiteral("quillon.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("composing/offer_they"), true);
    }
    TForm1& w = win.Start();
    // Makes sure the setting was read. Without it the choice is not offered, and a failure further
    // down would point to the draft instead.
    QVERIFY(w.Student->TheyOffered());
    SetStudent(w, QStringLiteral("Sam Lee"), Gender::They);
    Type(w, QStringLiteral("Sam is kind."));
    win.f.prompts.Push(true);
    TForm1& again = win.Restart();
    QCOMPARE(again.Student->Name(), QStringLiteral("Sam Lee"));
    // The gender must come back as They, so the draft has to store it as a third value and not
    // fall back on male or female.
    QCOMPARE(again.Student->CurrentGender(), Gender::They);
    QCOMPARE(Report(again), QStringLiteral("Sam is kind."));
}

void TestClassWindow::undoStaysWithTheStudent_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("copy steps on") << QStringLiteral("copy");
    QTest::newRow("scroll back to a saved report") << QStringLiteral("back");
    QTest::newRow("ctrl+down to a saved report") << QStringLiteral("ctrl+down");
}

// Ben has typed text in his box and is then left in one of three ways. Whatever undo history was
// there must not carry over: with a class open, undone text would be saved as the report of the
// student now current.
void TestClassWindow::undoStaysWithTheStudent() {
    QFETCH(QString, step);
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, kTen);
    ClickLine(w.Sections->SynEdit(0), 0);
    const QString amelia = Report(w);
    w.ClassList->BitBtn9->click();
    ClickLine(w.Sections->SynEdit(0), 1);
    Type(w, QStringLiteral(" Ben typed."));
    const QString ben = Report(w);

    // Stays empty for "copy", where Cara has no report yet. The other two steps set it to the
    // saved report that the step loads.
    QString shown;
    if (step == QLatin1String("copy")) {
        w.Report->BitBtn2->click(); // Ben copied, on to Cara
        QCOMPARE(w.Student->Name(), QStringLiteral("Cara Diaz"));
    } else if (step == QLatin1String("back")) {
        w.ClassList->BitBtn11->click();
        QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
        shown = amelia;
    } else {
        w.ClassList->BitBtn11->click();
        // Shortcut keys are only delivered to an active window, so the test waits for activation
        // before it sends Ctrl+Down.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Report->Memo1->setFocus();
        QTest::keyClick(w.Report->Memo1, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(w.Student->Name(), QStringLiteral("Ben Cole"));
        shown = ben;
    }
    QCOMPARE(Report(w), shown);
    const QStringList before = SavedReports(w);
    // Undone twice, because loading a report could leave two steps behind, one that empties the
    // box and one that fills it. A single Undo might stop between them and hide the fault.
    Undo(w);
    Undo(w);
    // Neither another student's text nor an empty box: the loaded report stays.
    QCOMPARE(Report(w), shown);
    // Looks at the file as well as the box: an undo that changed the text would be saved to the
    // current student, and the list of reports would differ.
    QCOMPARE(SavedReports(w), before);
}

// With a class open Clear empties the report but keeps the student, since the box is tied to a
// line of the class. With no class open it also resets the name and the gender.
void TestClassWindow::clearKeepsTheStudent() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, kTen);
    w.ClassList->BitBtn9->click();
    ClickLine(w.Sections->SynEdit(0), 0);
    const QString ben = Report(w);
    w.Report->BitBtn1->click();
    QCOMPARE(Report(w), QString());
    QCOMPARE(w.Student->Name(), QStringLiteral("Ben Cole"));
    QCOMPARE(w.Student->CurrentGender(), Gender::Male);
    // The cleared report is saved as empty and Ben keeps his place in the class. SavedReports
    // forces that save, so the Undo that follows has to change the file again, not merely the box.
    QVERIFY(SavedReports(w).contains(QStringLiteral("Ben Cole: ")));
    // Undone, the report comes back to Ben and is saved to him.
    Undo(w);
    QCOMPARE(Report(w), ben);
    QVERIFY(SavedReports(w).contains(QStringLiteral("Ben Cole: ") + ben));

    // Without a class Clear starts the student again, as it always has.
    w.Classes->CloseClassItem->trigger();
    w.Report->BitBtn1->click();
    QCOMPARE(w.Student->Name(), QString());
    QCOMPARE(w.Student->CurrentGender(), Gender::None);
}

void TestClassWindow::scrollNamesGoesToTheList() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, kTen);
    w.ClassList->BitBtn9->click();
    w.ClassList->BitBtn9->click();
    // Hidden on purpose, so that F6 has to show the list before it can give it the focus.
    w.ClassList->BitBtn7->click(); // hidden
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Report->Memo1->setFocus();
    QTest::keyClick(w.Report->Memo1, Qt::Key_F6);
    QVERIFY(w.ClassList->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.ClassList->Memo3);
    // With a class open the list stays at the student being written for: Copy steps on from
    // Cara, not from the top.
    QCOMPARE(w.ClassList->NamePosition, 2);
    w.Report->BitBtn2->click();
    QCOMPARE(w.Student->Name(), QStringLiteral("Dev Patel"));
}

void TestClassWindow::removingStudentsAsks_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("takeOut");
    QTest::newRow("clear button, kept") << QStringLiteral("clear") << false;
    QTest::newRow("clear button, taken out") << QStringLiteral("clear") << true;
    QTest::newRow("line deleted, kept") << QStringLiteral("delete") << false;
    QTest::newRow("line deleted, taken out") << QStringLiteral("delete") << true;
}

// Tries the two ways of losing students from the list, the clear button and deleting a line.
// Either way those with saved reports are named in a question first. Keeping them restores list
// and reports exactly; taking them out can still be undone.
void TestClassWindow::removingStudentsAsks() {
    QFETCH(QString, how);
    QFETCH(bool, takeOut);
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, kTen);
    ClickLine(w.Sections->SynEdit(0), 0); // Amelia has a report
    w.ClassList->BitBtn9->click();
    ClickLine(w.Sections->SynEdit(0), 1); // and Ben
    const QStringList before = SavedReports(w);
    QPlainTextEdit* list = w.ClassList->Memo3;

    win.f.prompts.Push(takeOut);
    if (how == QLatin1String("clear")) {
        w.ClassList->BitBtn8->click();
    } else {
        list->setFocus();
        QTextCursor line(list->document()->findBlockByNumber(1));
        // Moving to the next block keeps the line break in the selection, so Delete removes Ben's
        // line completely. Selecting just the text would leave an empty line behind.
        line.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        list->setTextCursor(line);
        QTest::keyClick(list, Qt::Key_Delete);
    }
    // Waits for the question because a change to the list is taken in only after the window has
    // caught up with it, not during the key press.
    QTRY_COMPARE(win.f.prompts.Texts("choice").size(), 1);
    const QString question = win.f.prompts.Texts("choice").first();
    if (how == QLatin1String("clear"))
        QVERIFY2(question.startsWith(QStringLiteral("Clearing the class list takes")) &&
                     question.contains(QStringLiteral("2 students with saved reports")) &&
                     question.contains(QStringLiteral("Amelia Hart, Ben Cole")),
                 qPrintable(question));
    else
        QVERIFY2(question.contains(QStringLiteral("1 student with a saved report")) &&
                     question.contains(QStringLiteral("Ben Cole")),
                 qPrintable(question));
    QCOMPARE(win.f.prompts.lastButtons,
             (QStringList{QStringLiteral("Take Them Out"), QStringLiteral("Keep Them")}));

    if (!takeOut) {
        QCOMPARE(list->toPlainText(), kTen);
        QCOMPARE(w.Classes->Session().StudentCount(), 10);
        QCOMPARE(SavedReports(w), before);
        return;
    }
    // Called for its effect and not for its result: it lets the window take in the removal and
    // saves it, so that the count below is the new one.
    SavedReports(w);
    // Clearing leaves none of the ten students, while deleting Ben's line leaves 9.
    QCOMPARE(w.Classes->Session().StudentCount(), how == QLatin1String("clear") ? 0 : 9);
    // Ctrl+Z in the list brings the names back, and with them their reports.
    list->setFocus();
    // The reports come back as well, so they must have been kept while their students were out of
    // the class. Bringing names back takes nobody out, which is why the number of questions stays
    // at 1.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(list->toPlainText(), kTen);
    QCOMPARE(SavedReports(w), before);
    QCOMPARE(win.f.prompts.Texts("choice").size(), 1);
}

void TestClassWindow::softLineBreakBecomesALine() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Amelia Hart, f\nBen Cole, m\nCara Diaz, f"));
    w.ClassList->BitBtn9->click();
    w.ClassList->BitBtn9->click();
    ClickLine(w.Sections->SynEdit(0), 0);
    const QString cara = Report(w);

    // Shift+Enter after Amelia, and a new student typed there.
    QPlainTextEdit* list = w.ClassList->Memo3;
    list->setFocus();
    QTextCursor end(list->document()->firstBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    list->setTextCursor(end);
    // In a Qt text box Shift+Enter puts a line separator inside the block instead of starting a
    // new one. Two students would then share one block, and block numbers would no longer match
    // lines of the list.
    QTest::keyClick(list, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(list, QStringLiteral("Zed Young, m"));
    QCoreApplication::processEvents();
    // Three lines before and one added make 4 blocks, so the separator has been turned into a real
    // line break.
    QCOMPARE(list->document()->blockCount(), 4);
    QCOMPARE(w.ClassList->Lines(),
             (QStringList{QStringLiteral("Amelia Hart, f"), QStringLiteral("Zed Young, m"),
                          QStringLiteral("Ben Cole, m"), QStringLiteral("Cara Diaz, f")}));
    // Every line is the student it shows: line 3 is Cara, with Cara's report.
    w.ClassList->NamePosition = 3;
    w.ClassList->BitBtn6->click();
    QCOMPARE(w.Student->Name(), QStringLiteral("Cara Diaz"));
    QCOMPARE(Report(w), cara);
    w.ClassList->BitBtn11->click();
    QCOMPARE(w.Student->Name(), QStringLiteral("Ben Cole"));
    QCOMPARE(Report(w), QString());

    // A name holding a line break from elsewhere stays on one line.
    QCOMPARE(ClassListPanel::OneLine(QStringLiteral("Ann\u2029Lee, f")), QStringLiteral("Ann Lee, f"));
    // Each break character is replaced by one space of its own. The line separator gives one, and
    // \\r\\n gives two, hence the double space before the comma.
    QCOMPARE(ClassListPanel::OneLine(QStringLiteral("Ann\u2028Lee\r\n, f")),
             QStringLiteral("Ann Lee  , f"));
}

void TestClassWindow::currentStudentMarked() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, kTen);
    // Gives the line number of the first mark, counted from 0, or -1 when nothing is marked.
    const auto marked = [&w] {
        const QList<QTextEdit::ExtraSelection> marks = w.ClassList->Memo3->extraSelections();
        return marks.isEmpty() ? -1 : marks.first().cursor.block().blockNumber();
    };
    QCOMPARE(marked(), 0);
    w.ClassList->BitBtn9->click();
    w.ClassList->BitBtn9->click();
    QCOMPARE(marked(), 2);
    // The mark is an extra selection laid over the text. It must not alter the list itself, since
    // each line is read as a student.
    QCOMPARE(w.ClassList->Memo3->toPlainText(), kTen);
    // Well past the ten lines, so Go finds no student and the old mark has to disappear instead of
    // staying on Cara.
    w.ClassList->NamePosition = 20;
    w.ClassList->BitBtn6->click(); // No More Names
    QCOMPARE(marked(), -1);
}

void TestClassWindow::failingSaveKeepsTheStudent_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("stay") << QStringLiteral("stay");
    QTest::newRow("save elsewhere") << QStringLiteral("elsewhere");
}

// Makes saving fail while the teacher has unsaved text, then tries each way of leaving the
// student. The text must stay in the box or be written somewhere else before another student is
// shown, and Retry must put things right once the file is free.
void TestClassWindow::failingSaveKeepsTheStudent() {
    QFETCH(QString, answer);
    // Declared before the window, so it is in place before any class file is opened and goes away
    // after the window does.
    const test::ShortBusyWait shortWait;
    Window win;
    TForm1& w = win.Start();
    const QString path = NewClass(win, w, kTen);
    ClickLine(w.Sections->SynEdit(0), 0);
    // Saved before the lock is taken, so the text typed later is the only thing the file does not
    // have.
    w.Classes->Session().SaveNow();
    const QString saved = Report(w);
    const QString draftFolder = win.f.Path(QStringLiteral("data"));

    // Another program holds the file's write lock: every save fails until it lets go.
    auto other = std::make_unique<Database>(path.toStdString(), SQLITE_OPEN_READWRITE);
    // EXCLUSIVE takes the lock at once. A plain BEGIN would lock nothing until its first read or
    // write, and the save below would go through.
    other->Exec("BEGIN EXCLUSIVE");
    Type(w, QStringLiteral(" Typed while the file was locked."));
    const QString typed = Report(w);
    w.Classes->Session().SaveNow();
    ProblemBar* bar = w.Classes->SaveProblem();
    QVERIFY(bar->isVisibleTo(&w));
    QVERIFY2(bar->Reason().contains(QStringLiteral("database is locked")), qPrintable(bar->Reason()));
    // Shown in the window, never in a box a keystroke would answer.
    QCOMPARE(win.f.prompts.Texts("warning"), QStringList());

    // Copy puts the report on the clipboard but cannot record it: the student stays.
    w.Report->BitBtn2->click();
    // Copy normally steps on. Doing so here would load another report over text that is not saved
    // in the class.
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(Report(w), typed);

    const QString elsewhere = win.f.Path(QStringLiteral("amelia.txt"));
    if (answer == QLatin1String("stay")) {
        // The buttons are Save Elsewhere and Stay, so false is Stay: the step is given up and the
        // position stays at 0.
        win.f.prompts.Push(false);
        w.ClassList->BitBtn9->click();
        QCOMPARE(win.f.prompts.lastButtons,
                 (QStringList{QStringLiteral("Save Elsewhere..."), QStringLiteral("Stay")}));
        QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
        QCOMPARE(Report(w), typed);
        QCOMPARE(w.ClassList->NamePosition, 0);
        // Nor does closing the class let the report go.
        win.f.prompts.Push(false);
        w.Classes->CloseClassItem->trigger();
        QVERIFY(w.Classes->Session().IsOpen());
        QCOMPARE(Report(w), typed);
        // The draft keeps what the class could not.
        const QDir data(draftFolder);
        bool drafted = false;
        // Searches every file in the data folder, so the test depends neither on the draft's name
        // nor on its format, only on the text being in it.
        for (const QString& name : data.entryList(QDir::Files))
            drafted = drafted || QString::fromUtf8(AppFixture::ReadFile(data.filePath(name)))
                                     .contains(QStringLiteral("Typed while the file was locked."));
        QVERIFY(drafted);

        // The lock is released and the connection closed before Retry, which then has to save the
        // waiting text and take the bar away without anything more being typed.
        other->Exec("ROLLBACK");
        other.reset();
        bar->RetryButton->click();
        QVERIFY(!bar->isVisibleTo(&w));
        QVERIFY(SavedReports(w).contains(QStringLiteral("Amelia Hart: ") + typed));
        w.ClassList->BitBtn9->click();
        QCOMPARE(w.Student->Name(), QStringLiteral("Ben Cole"));
    } else {
        // True chooses Save Elsewhere, which then asks for a file, so the path is queued right
        // after it. Once the text is written there, the step to Ben may go ahead.
        win.f.prompts.Push(true);
        win.f.prompts.Push(elsewhere);
        w.ClassList->BitBtn9->click();
        QCOMPARE(QString::fromUtf8(AppFixture::ReadFile(elsewhere)), typed);
        QCOMPARE(w.Student->Name(), QStringLiteral("Ben Cole"));
        // Ben's report cannot be read yet: the box is not open to be typed over.
        QVERIFY(w.Report->Memo1->isReadOnly());
        // The bar stays although Amelia's text has been written elsewhere, because the class file
        // itself is still locked.
        QVERIFY(bar->isVisibleTo(&w));
        other->Exec("ROLLBACK");
        other.reset();
        bar->RetryButton->click();
        QVERIFY(!bar->isVisibleTo(&w));
        // Retry now also reads Ben's report, and only then may the box be typed in. Text typed
        // earlier could have replaced a report nobody had seen.
        QVERIFY(!w.Report->Memo1->isReadOnly());
        QCOMPARE(w.Student->Name(), QStringLiteral("Ben Cole"));
    }
    QVERIFY(win.f.prompts.AllAnswersUsed());
}

void TestClassWindow::classNamedOnTheCommandLine() {
    Window win;
    TForm1& w = win.Start();
    // Remembered before the restart to show later that the class file did not take the bank's
    // place in the settings.
    const QString bank = QString::fromStdString(w.Values().lastBankPath);
    const QString path = NewClass(win, w, kTen);
    // Closed so that the next start has no class to reopen of its own accord. If it is open
    // afterwards, the command line opened it.
    w.Classes->CloseClassItem->trigger();
    w.close();
    win.f.app.reset();

    win.f.commandLineBank = path;
    TForm1& again = win.f.Start();
    QVERIFY(again.Classes->Session().IsOpen());
    // Compared as QFileInfo, so that two spellings of the path to the same file count as equal.
    QCOMPARE(QFileInfo(again.Classes->Session().Path()), QFileInfo(path));
    // Not read as a comment bank: the bank used last is still the one loaded.
    QCOMPARE(QString::fromStdString(again.Values().lastBankPath), bank);
    QCOMPARE(win.f.prompts.Texts("warning"), QStringList());
    QCOMPARE(again.Student->Name(), QStringLiteral("Amelia Hart"));
}

void TestClassWindow::classThatFailsToReopenIsSaidOnce() {
    Window win;
    TForm1& w = win.Start();
    const QString path = NewClass(win, w, kTen);
    const QString other = win.f.Path(QStringLiteral("gone.qclass"));
    // A copy gives a second class that is known to open. Opening it makes it the one to reopen at
    // the next start and puts it first in the recent classes.
    QFile::copy(path, other);
    win.f.prompts.Push(other);
    w.Classes->OpenClassItem->trigger();
    w.close();
    win.f.app.reset();
    // Deleted only after the application is gone, since some systems refuse to remove a file that
    // is still open.
    QFile::remove(other);

    win.f.prompts.ClearShown();
    TForm1& again = win.f.Start();
    QVERIFY(!again.Classes->Session().IsOpen());
    // Exactly one warning at the first start after the file vanished. The restart at the end must
    // show none, so the program has to stop trying once it has told the teacher.
    QCOMPARE(win.f.prompts.Texts("warning").size(), 1);
    // Still listed, greyed out while the file is missing.
    QList<QAction*> recent = again.Classes->RecentClassesMenu->actions();
    QCOMPARE(recent.size(), 2);
    QCOMPARE(recent.first()->text(), QStringLiteral("gone"));
    QVERIFY(!recent.first()->isEnabled());
    QVERIFY(recent.last()->isEnabled());

    win.f.prompts.ClearShown();
    win.Restart();
    QCOMPARE(win.f.prompts.Texts("warning"), QStringList());
}

void TestClassWindow::exportLeavesReadOnlyFile() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, kTen);
    ClickLine(w.Sections->SynEdit(0), 0);
    const QString out = win.f.WriteFile("handed-in.csv", "kept as it was");
    // Leaves reading alone to the owner, so the test can still read the file afterwards to prove
    // that it was not touched.
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    AnswerExport(win, [&](ExportDialog& dialog) { TypePath(dialog, out); });
    w.Classes->ExportClassReportsItem->trigger();
    QCOMPARE(AppFixture::ReadFile(out), QByteArray("kept as it was"));
    const QStringList said = win.f.prompts.Texts("message");
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QStringLiteral("handed-in.csv")) &&
                 said.first().contains(QStringLiteral("read-only")),
             qPrintable(said.first()));
    // The file exists, which would normally lead to the question about replacing it. None may be
    // asked here, since a Yes could not be carried out.
    QCOMPARE(win.f.prompts.Texts("question"), QStringList());
}

// Runs two windows on one data folder, then closes one and starts a third. A draft belongs to the
// window that writes it, and others may offer it only after that window has gone.
void TestClassWindow::secondWindowLeavesTheFirstsDraftAlone() {
    Window first;
    TForm1& a = first.Start();
    SetStudent(a, QStringLiteral("Harry Jones"), Gender::Male);
    Type(a, QStringLiteral("Harry has worked hard."));
    // Writes Harry's draft straight away, so it is on disk when the second window looks through
    // the folder.
    a.Classes->SaveAll();

    // A second window on the same user data folder, with settings of its own.
    Window second;
    const QByteArray data = QFile::encodeName(first.f.Path(QStringLiteral("data")));
    // Set after `second` is built and before it starts, so that it runs on the first window's data
    // folder while its settings and prompts stay its own.
    qputenv("QUILLON_DATA_DIR", data);
    TForm1& b = second.Start();
    // Harry's draft is in the folder, but the window it belongs to is still running, so it must be
    // neither offered nor loaded.
    QCOMPARE(second.f.prompts.Texts("question"), QStringList());
    QCOMPARE(Report(b), QString());
    SetStudent(b, QStringLiteral("Amelia Hart"), Gender::Female);
    Type(b, QStringLiteral("Amelia is kind."));
    b.Classes->SaveAll();
    // The first window writes again after the second has saved. If both used one draft file, one
    // of the two texts read below would be lost.
    Type(a, QStringLiteral(" He listens."));
    a.Classes->SaveAll();
    QCOMPARE(QString::fromStdString(ReadDraft(a.Classes->Draft().Path().toStdString())->text),
             QStringLiteral("Harry has worked hard. He listens."));
    QCOMPARE(QString::fromStdString(ReadDraft(b.Classes->Draft().Path().toStdString())->text),
             QStringLiteral("Amelia is kind."));

    // The first window closes with Harry's report unfinished: the next window offers it, not
    // Amelia's, whose window runs. No throws Harry's away and leaves Amelia's alone.
    first.f.Form().close();
    first.f.app.reset();
    Window third;
    qputenv("QUILLON_DATA_DIR", data);
    third.f.prompts.Push(false);
    third.Start();
    QCOMPARE(third.f.prompts.Texts("question"),
             QStringList{QStringLiteral("Restore the unfinished report for Harry Jones?")});
    // The refused draft is deleted and the running window's is the only one left. A clean-up of
    // the whole folder would have taken Amelia's text with it.
    QCOMPARE(DraftKeeper::Drafts(QString::fromLocal8Bit(data)),
             QStringList{b.Classes->Draft().Path()});
    // The second window has to go on saving to its draft after the third has started and cleared
    // up. The text is picked up by the timed save, for which the next line waits.
    Type(b, QStringLiteral(" She listens."));
    QTRY_VERIFY_WITH_TIMEOUT(!b.Classes->Draft().SavePending(), 3000);
    QCOMPARE(QString::fromStdString(ReadDraft(b.Classes->Draft().Path().toStdString())->text),
             QStringLiteral("Amelia is kind. She listens."));
}

// Supplies main() for this program. The moc file has to be included below because the class with
// Q_OBJECT is defined in a .cpp file, not in a header.
QUILLON_GUI_TEST_MAIN(TestClassWindow)
#include "test_class_window.moc"
