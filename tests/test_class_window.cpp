// Class files and drafts in the real main window: what a teacher writes survives closing,
// stepping and restarting.
#include "app/class_work.h"
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "classlist/class_list_panel.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "support/app_fixture.h"
#include "support/gui_test_main.h"
#include "support/window_helpers.h"
#include "widgets/bitbtn.h"
#include "workbook/class_file.h"
#include "workbook/class_reports_window.h"
#include "workbook/class_session.h"
#include "workbook/draft.h"
#include "workbook/draft_keeper.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTableView>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

const QByteArray kBank =
    "Effort\r\n# tries hard.\r\n^ is kind.\r\n\"\r\nBehaviour\r\n# listens.\r\n\"\r\n";

struct Window {
    AppFixture f;
    explicit Window() {
        f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("bank.txt", kBank)));
    }
    TForm1& Start() { return f.Start(); }
    // Closes the window as File > Exit does and starts the program again on the same files.
    TForm1& Restart() {
        f.Form().close();
        f.app.reset();
        return f.Start();
    }
};

void Type(TForm1& w, const QString& text) {
    w.Report->Memo1->setFocus();
    w.Report->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.Report->Memo1, text);
}

QString Report(TForm1& w) {
    return w.Report->Memo1->toPlainText();
}

void Undo(TForm1& w) {
    QTest::keyClick(w.Report->Memo1, Qt::Key_Z, Qt::ControlModifier);
}

// Opens a new class file holding the class list panel's lines.
QString NewClass(Window& win, TForm1& w, const QString& lines) {
    w.ClassList->Memo3->setPlainText(lines);
    const QString path = win.f.Path(QStringLiteral("8C.qclass"));
    win.f.prompts.Push(path);
    w.Classes->NewClassItem->trigger();
    return path;
}

} // namespace

class TestClassWindow : public QObject {
    Q_OBJECT
  private slots:
    void unfinishedReportOfferedBack_data();
    void unfinishedReportOfferedBack();
    void finishedReportNotOffered_data();
    void finishedReportNotOffered();
    void clearCanBeUndone();
    void copyThatStepsOnCanBeUndone();
    void classListAndReportLogKept();
    void classKeepsEachStudentsReport();
    void copyRecordsAndClassReopensWhereLeft();
    void classReportsWindowOpensStudent();
    void importFillsListAndClass();
    void exportWritesEveryReport();
    void badClassFileSaysWhy();
    void newerDraftGoesToItsStudent();
    void theyDraftRestoredAsThey();
    void secondWindowLeavesTheFirstsDraftAlone();
};

void TestClassWindow::unfinishedReportOfferedBack_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestClassWindow::unfinishedReportOfferedBack() {
    QFETCH(bool, restore);
    Window win;
    TForm1& w = win.Start();
    SetStudent(w, QStringLiteral("Harry Jones"), Gender::Male);
    ClickLine(w.Sections->SynEdit[0], 0);
    Type(w, QStringLiteral(" Typed too."));
    const QString written = Report(w);
    QVERIFY(written.startsWith(QStringLiteral("Harry Jones tries hard.")));

    win.f.prompts.Push(restore);
    TForm1& again = win.Restart();
    QCOMPARE(win.f.prompts.Texts("question"),
             QStringList{QStringLiteral("Restore the unfinished report for Harry Jones?")});
    if (restore) {
        QCOMPARE(Report(again), written);
        QCOMPARE(again.Student->Name(), QStringLiteral("Harry Jones"));
        QCOMPARE(again.Student->CurrentGender(), Gender::Male);
    } else {
        QCOMPARE(Report(again), QString());
    }

    // Declined is gone for good; restored is offered again only while it stays unfinished.
    win.f.prompts.ClearShown();
    if (restore)
        win.f.prompts.Push(false);
    win.Restart();
    QCOMPARE(win.f.prompts.Texts("question").size(), restore ? 1 : 0);
    QVERIFY(win.f.prompts.AllAnswersUsed());
}

void TestClassWindow::finishedReportNotOffered_data() {
    QTest::addColumn<bool>("copy");
    QTest::newRow("copied") << true;
    QTest::newRow("cleared") << false;
}

void TestClassWindow::finishedReportNotOffered() {
    QFETCH(bool, copy);
    Window win;
    TForm1& w = win.Start();
    SetStudent(w, QStringLiteral("Amelia Hart"), Gender::Female);
    ClickLine(w.Sections->SynEdit[0], 1);
    QVERIFY(!Report(w).isEmpty());
    if (copy) {
        w.Report->BitBtn2->click();
    } else {
        win.f.prompts.Push(true); // "are you sure" of Clear
        w.Report->BitBtn1->click();
    }
    win.f.prompts.ClearShown();
    win.Restart();
    QCOMPARE(win.f.prompts.Texts("question"), QStringList());
}

void TestClassWindow::clearCanBeUndone() {
    Window win;
    TForm1& w = win.Start();
    SetStudent(w, QStringLiteral("Harry Jones"), Gender::Male);
    ClickLine(w.Sections->SynEdit[0], 0);
    const QString written = Report(w);
    win.f.prompts.Push(true);
    w.Report->BitBtn1->click();
    QCOMPARE(Report(w), QString());
    Undo(w);
    QCOMPARE(Report(w), written);
}

void TestClassWindow::copyThatStepsOnCanBeUndone() {
    Window win;
    TForm1& w = win.Start();
    w.ClassList->MenuItem18Click();
    w.ClassList->Memo3->setPlainText(QStringLiteral("Harry Jones, m\nAmelia Hart, f"));
    w.ClassList->BitBtn5->click();
    ClickLine(w.Sections->SynEdit[0], 0);
    const QString written = Report(w);
    w.Report->BitBtn2->click();
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(Report(w), QString());
    Undo(w);
    QCOMPARE(Report(w), written);
}

void TestClassWindow::classListAndReportLogKept() {
    Window win;
    TForm1& w = win.Start();
    w.ClassList->Memo3->setPlainText(QStringLiteral("Harry Jones, m\nAmelia Hart, f"));
    const QString log = win.f.Path(QStringLiteral("term1.txt"));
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

void TestClassWindow::classKeepsEachStudentsReport() {
    Window win;
    TForm1& w = win.Start();
    const QString path = NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f\nBen Ode, m"));
    QVERIFY(w.Classes->Session().IsOpen());
    QVERIFY(w.ClassList->isVisible());
    QCOMPARE(w.Student->Name(), QStringLiteral("Harry Jones"));

    ClickLine(w.Sections->SynEdit[0], 0);
    const QString harry = Report(w);
    w.ClassList->BitBtn9->click(); // next
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(Report(w), QString());
    ClickLine(w.Sections->SynEdit[0], 1);
    Type(w, QStringLiteral(" Well done."));
    const QString amelia = Report(w);
    w.ClassList->BitBtn11->click(); // previous
    QCOMPARE(Report(w), harry);
    w.ClassList->BitBtn9->click();
    QCOMPARE(Report(w), amelia);

    // Saved within a second without any step, and readable by another opening of the file.
    Type(w, QStringLiteral(" More."));
    QTRY_VERIFY_WITH_TIMEOUT(!w.Classes->Session().SavePending(), 3000);
    std::vector<ClassMember> students;
    auto file = ClassFile::Open(path.toStdString(), true, &students);
    QCOMPARE(QString::fromStdString(file->Report(students.at(1).id).text),
             amelia + QStringLiteral(" More."));
    QCOMPARE(QString::fromStdString(file->Report(students.at(0).id).text), harry);
}

void TestClassWindow::copyRecordsAndClassReopensWhereLeft() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f\nBen Ode, m"));
    ClickLine(w.Sections->SynEdit[0], 0);
    w.Report->BitBtn2->click(); // copied, on to Amelia
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(w.Classes->ClassStatus()->text(), QStringLiteral("8C: 1 of 3 copied"));
    QVERIFY(w.Classes->ClassStatus()->isVisibleTo(&w));
    ClickLine(w.Sections->SynEdit[0], 1);
    const QString amelia = Report(w);

    // The class has kept Amelia's report as the draft has it: nothing is asked.
    TForm1& again = win.Restart();
    QCOMPARE(win.f.prompts.Texts("question"), QStringList());
    QVERIFY(again.Classes->Session().IsOpen());
    QCOMPARE(again.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(Report(again), amelia);
    QCOMPARE(again.Classes->ClassStatus()->text(), QStringLiteral("8C: 1 of 3 copied"));

    again.Classes->CloseClassItem->trigger();
    QVERIFY(!again.Classes->Session().IsOpen());
    QVERIFY(!again.Classes->ClassStatus()->isVisibleTo(&again));
    win.f.prompts.Push(false); // Amelia's report is still unfinished in the box
    win.Restart();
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
    ClickLine(w.Sections->SynEdit[0], 0);
    w.Report->BitBtn2->click();
    w.Classes->ClassReportsItem->trigger();
    ClassReportsWindow* reports = w.Classes->ReportsWindow();
    QVERIFY(reports && reports->isVisible());
    QCOMPARE(reports->ProgressShown(), QStringLiteral("1 of 3 copied"));
    emit reports->studentChosen(2);
    QCOMPARE(w.Student->Name(), QStringLiteral("Ben Ode"));
    QCOMPARE(w.ClassList->NamePosition, 2);
}

void TestClassWindow::importFillsListAndClass() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m"));
    const QString csv = win.f.WriteFile(
        "export.csv", "Forename,Surname,Sex\r\nAmelia,Hart,F\r\nBen,Ode,M\r\n");
    win.f.prompts.Push(csv);
    win.f.prompts.Push(ScriptedPrompts::ModalAction([](QDialog*) { return int(QDialog::Accepted); }));
    w.Classes->ImportClassListItem->trigger();
    QCOMPARE(w.ClassList->Memo3->toPlainText(), QStringLiteral("Amelia Hart, f\nBen Ode, m"));
    QCOMPARE(w.Classes->Session().StudentCount(), 2);
}

void TestClassWindow::exportWritesEveryReport() {
    Window win;
    TForm1& w = win.Start();
    NewClass(win, w, QStringLiteral("Harry Jones, m\nAmelia Hart, f"));
    ClickLine(w.Sections->SynEdit[0], 0);
    const QString out = win.f.Path(QStringLiteral("reports.csv"));
    win.f.prompts.Push(out);
    w.Classes->ExportClassReportsItem->trigger();
    const QString csv = QString::fromUtf8(AppFixture::ReadFile(out));
    QVERIFY2(csv.contains(QStringLiteral("Harry Jones tries hard.")), qPrintable(csv));
    QVERIFY(csv.contains(QStringLiteral("Amelia Hart")));

    // Without a class there is nothing to export, and it says so.
    w.Classes->CloseClassItem->trigger();
    win.f.prompts.ClearShown();
    w.Classes->ExportClassReportsItem->trigger();
    QCOMPARE(win.f.prompts.Texts("message").size(), 1);
}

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
    ClickLine(w.Sections->SynEdit[0], 0);
    w.close();
    win.f.app.reset();
    const QString data = win.f.Path(QStringLiteral("data"));
    for (const QString& draft : DraftKeeper::Drafts(data))
        QVERIFY(QFile::remove(draft));
    WriteDraft(DraftKeeper::DraftPath(data, QStringLiteral("killed")).toStdString(),
               {"Ben Ode", GenderLetter::Male, "Ben Ode listens. Newer."});
    win.f.prompts.Push(true);
    TForm1& again = win.f.Start();
    QCOMPARE(win.f.prompts.Texts("question"),
             QStringList{QStringLiteral("Restore the unfinished report for Ben Ode?")});
    QCOMPARE(again.Student->Name(), QStringLiteral("Ben Ode"));
    QCOMPARE(again.ClassList->NamePosition, 1);
    QCOMPARE(Report(again), QStringLiteral("Ben Ode listens. Newer."));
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
        QSettings ini(win.f.Path(QStringLiteral("quillon.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("composing/offer_they"), true);
    }
    TForm1& w = win.Start();
    QVERIFY(w.Student->TheyOffered());
    SetStudent(w, QStringLiteral("Sam Lee"), Gender::They);
    Type(w, QStringLiteral("Sam is kind."));
    win.f.prompts.Push(true);
    TForm1& again = win.Restart();
    QCOMPARE(again.Student->Name(), QStringLiteral("Sam Lee"));
    QCOMPARE(again.Student->CurrentGender(), Gender::They);
    QCOMPARE(Report(again), QStringLiteral("Sam is kind."));
}

void TestClassWindow::secondWindowLeavesTheFirstsDraftAlone() {
    Window first;
    TForm1& a = first.Start();
    SetStudent(a, QStringLiteral("Harry Jones"), Gender::Male);
    Type(a, QStringLiteral("Harry has worked hard."));
    a.Classes->SaveAll();

    // A second window on the same user data folder, with settings of its own.
    Window second;
    const QByteArray data = QFile::encodeName(first.f.Path(QStringLiteral("data")));
    qputenv("QUILLON_DATA_DIR", data);
    TForm1& b = second.Start();
    QCOMPARE(second.f.prompts.Texts("question"), QStringList());
    QCOMPARE(Report(b), QString());
    SetStudent(b, QStringLiteral("Amelia Hart"), Gender::Female);
    Type(b, QStringLiteral("Amelia is kind."));
    b.Classes->SaveAll();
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
    QCOMPARE(DraftKeeper::Drafts(QString::fromLocal8Bit(data)),
             QStringList{b.Classes->Draft().Path()});
    Type(b, QStringLiteral(" She listens."));
    QTRY_VERIFY_WITH_TIMEOUT(!b.Classes->Draft().SavePending(), 3000);
    QCOMPARE(QString::fromStdString(ReadDraft(b.Classes->Draft().Path().toStdString())->text),
             QStringLiteral("Amelia is kind. She listens."));
}

QUILLON_GUI_TEST_MAIN(TestClassWindow)
#include "test_class_window.moc"
