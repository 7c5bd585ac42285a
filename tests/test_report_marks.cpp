// The section lines already in the report: their ticks and what a screen reader hears of them,
// taking a comment out of the report again (Delete, or the context menu), and, with a class
// open, how many of the class's reports use each line.
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "bankedit/bank_editing.h"
#include "bankedit/bank_editor_window.h"
#include "classlist/class_list_panel.h"
#include "compose/composing_aids.h"
#include "compose/preview_tips.h"
#include "compose/report_marks.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "support/app_fixture.h"
#include "support/gui_test_main.h"
#include "support/window_helpers.h"
#include "widgets/bitbtn.h"
#include "workbook/class_file.h"
#include "workbook/class_session.h"
#include "workbook/class_uses.h"
#include "workbook/class_work.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

const QByteArray kBank = "Effort\r\n# tries hard.\r\n^ is kind.\r\n~ work is neat.\r\n\"\r\n"
                         "Behaviour\r\n# listens.\r\n\"\r\n";

struct Window {
    AppFixture f;
    TForm1* w = nullptr;
    Window() {
        f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("bank.txt", kBank)));
        w = &f.Start();
    }
};

QList<int> MarkedLines(SectionView* view) {
    QList<int> out;
    for (int line = 0; line < view->LineCount(); ++line)
        if (view->Marked(line))
            out << line;
    return out;
}

QString Description(QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
}

// The most any pixel of the rectangle differs from its corner, the patch's ground: a tick drawn
// there differs by a lot, an empty patch by nothing.
int InkOn(const QImage& image, const QRect& rect) {
    const QColor ground = image.pixelColor(rect.topLeft());
    int most = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            most = std::max(most, std::abs(c.red() - ground.red()) +
                                      std::abs(c.green() - ground.green()) +
                                      std::abs(c.blue() - ground.blue()));
        }
    return most;
}

void Type(TForm1& w, const QString& text) {
    w.Report->Memo1->setFocus();
    w.Report->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(w.Report->Memo1, text);
}

void Undo(TForm1& w) {
    QTest::keyClick(w.Report->Memo1, Qt::Key_Z, Qt::ControlModifier);
}

QString NewClass(Window& win, const QString& lines) {
    win.w->ClassList->Memo3->setPlainText(lines);
    const QString path = win.f.Path(QStringLiteral("8C.qclass"));
    win.f.prompts.Push(path);
    // The class's name and subject asked next, taken as offered.
    win.f.prompts.Push(
        ScriptedPrompts::Accepted());
    win.w->Classes->NewClassItem->trigger();
    return path;
}

} // namespace

class TestReportMarks : public QObject {
    Q_OBJECT
  private slots:
    void marksFollowTheReport_data();
    void marksFollowTheReport();
    void marksFollowClicksAndTyping();
    void removedByDelete();
    void removedFromTheMenu();
    void removalSavedToTheClass();
    void classUsesCounted();
};

void TestReportMarks::marksFollowTheReport_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("gender");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QList<int>>("marked"); // lines of the first section

    const int male = static_cast<int>(Gender::Male);
    const int female = static_cast<int>(Gender::Female);
    QTest::newRow("exact") << "Sam" << male << "Sam tries hard. He is kind." << QList<int>{0, 1};
    QTest::newRow("edited sentence no longer counts")
        << "Sam" << male << "Sam tries very hard. He is kind." << QList<int>{1};
    QTest::newRow("a girl") << "Amy" << female << "She is kind. Her work is neat."
                            << QList<int>{1, 2};
    QTest::newRow("a boy's words for a girl")
        << "Amy" << female << "He is kind. His work is neat." << QList<int>{};
    QTest::newRow("typed, not chosen, counts the same")
        << "Amy" << female << "Well done, her work is neat." << QList<int>{2};
    QTest::newRow("empty report") << "Sam" << male << "" << QList<int>{};
}

void TestReportMarks::marksFollowTheReport() {
    QFETCH(QString, name);
    QFETCH(int, gender);
    QFETCH(QString, report);
    QFETCH(QList<int>, marked);
    Window win;
    TForm1& w = *win.w;
    SetStudent(w, name, static_cast<Gender>(gender));
    w.Report->Memo1->setPlainText(report);
    // The marks follow a moment later, never on the change itself.
    QVERIFY(w.Marks->Pending());
    w.Marks->UpdateNow();
    QCOMPARE(MarkedLines(w.Sections->SynEdit(0)), marked);
    QCOMPARE(MarkedLines(w.Sections->SynEdit(1)), QList<int>{});

    // Taking the report away takes the marks; so does a student without a gender.
    w.Report->Memo1->setPlainText(report);
    w.Student->SetGender(Gender::None);
    w.Marks->UpdateNow();
    QCOMPARE(MarkedLines(w.Sections->SynEdit(0)), QList<int>{});
}

void TestReportMarks::marksFollowClicksAndTyping() {
    Window win;
    TForm1& w = *win.w;
    SetStudent(w, "Sam", Gender::Male);
    SectionView* view = w.Sections->SynEdit(0);
    ClickLine(view, 0);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Sam tries hard."));
    QTRY_VERIFY(view->Marked(0)); // the timer's own way, without being told
    QVERIFY(!view->Marked(1));

    // The tick is drawn at the line, and only there.
    const QImage shown = view->viewport()->grab().toImage();
    const QRect tick = view->MarkRect(0);
    QVERIFY(!tick.isEmpty());
    QVERIFY2(InkOn(shown, tick) > 300, qPrintable(QString::number(InkOn(shown, tick))));
    QVERIFY(view->MarkRect(1).isEmpty());
    QCOMPARE(InkOn(shown, tick.translated(0, tick.height() * 1)), 0);

    // The clicked line is highlighted: a screen reader hears that it is in the report.
    QVERIFY2(Description(view).contains("in the report"), qPrintable(Description(view)));
    QTest::keyClick(view, Qt::Key_Down);
    QVERIFY(!Description(view).contains("in the report"));
    QTest::keyClick(view, Qt::Key_Up);
    QVERIFY(Description(view).contains("in the report"));

    // Choosing the marked line again adds it again, asking nothing.
    ClickLine(view, 0);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Sam tries hard. Sam tries hard."));
    QVERIFY(win.f.prompts.ShownList().isEmpty());
    w.Marks->UpdateNow();
    QVERIFY(view->Marked(0));

    // An edited sentence is no longer the comment; undone, it is again.
    w.Report->Memo1->setPlainText("Sam tries hard.");
    Type(w, "");
    QTest::keyClick(w.Report->Memo1, Qt::Key_Backspace);
    w.Marks->UpdateNow();
    QVERIFY(!view->Marked(0));
    Undo(w);
    w.Marks->UpdateNow();
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Sam tries hard."));
    QVERIFY(view->Marked(0));

    // Another student, the same report: not their comment.
    w.Student->Edit1->setText("Ben");
    w.Marks->UpdateNow();
    QVERIFY(!view->Marked(0));

    // A section coming into sight has its ticks as soon as the change is over.
    w.Report->Memo1->setPlainText("Ben tries hard. Ben listens.");
    w.Sections->SetTabIndex(1);
    QCoreApplication::processEvents();
    QVERIFY(w.Sections->SynEdit(1)->Marked(0));
}

void TestReportMarks::removedByDelete() {
    Window win;
    TForm1& w = *win.w;
    SetStudent(w, "Sam", Gender::Male);
    SectionView* view = w.Sections->SynEdit(0);
    ClickLine(view, 0);
    ClickLine(view, 1);
    Type(w, " Well done.");
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Sam tries hard. He is kind. Well done."));

    // The line is highlighted in the view with the keys: Delete takes its sentence out.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(view->HighlightedLine(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Sam tries hard. Well done."));
    w.Marks->UpdateNow();
    QVERIFY(!view->Marked(1));
    QVERIFY(view->Marked(0));

    // One step of undo brings it back as it stood; the next takes back the typing.
    Undo(w);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Sam tries hard. He is kind. Well done."));
    Undo(w);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Sam tries hard. He is kind."));

    // A sentence no longer as it was added stays, and the status bar says why.
    w.Report->Memo1->setPlainText("Sam tries hard. He is very kind.");
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Sam tries hard. He is very kind."));
    QVERIFY2(w.Report->StatusBar1->currentMessage().contains("not in the report"),
             qPrintable(w.Report->StatusBar1->currentMessage()));
    QVERIFY(win.f.prompts.ShownList().isEmpty());

    // The first sentence, leaving the second to start the report.
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("He is very kind."));
}

void TestReportMarks::removedFromTheMenu() {
    Window win;
    TForm1& w = *win.w;
    SectionView* first = w.Sections->SynEdit(0);
    // The first view has no menu before a student is given, as it takes no keys.
    QVERIFY(!first->ContextMenuAt(LinePoint(first, 0), true));
    SetStudent(w, "Amy", Gender::Female);
    ClickLine(first, 2);
    ClickLine(first, 1);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Her work is neat. She is kind."));
    w.Marks->UpdateNow();

    // A right click on a line acts on that line; on a line not in the report it offers nothing.
    std::unique_ptr<QMenu> menu = first->ContextMenuAt(LinePoint(first, 0), true);
    QVERIFY(menu);
    QAction* remove = menu->findChild<QAction*>("RemoveFromReportItem");
    QVERIFY(remove);
    QCOMPARE(first->HighlightedLine(), 0);
    QVERIFY(!remove->isEnabled());
    QCOMPARE(remove->shortcut(), QKeySequence(Qt::Key_Delete));

    menu = first->ContextMenuAt(LinePoint(first, 2), true);
    remove = menu->findChild<QAction*>("RemoveFromReportItem");
    QCOMPARE(first->HighlightedLine(), 2);
    QVERIFY(remove->isEnabled());
    remove->trigger();
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("She is kind."));
    Undo(w);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Her work is neat. She is kind."));

    // The other views keep their standard commands beside it.
    w.Sections->SetTabIndex(1);
    SectionView* second = w.Sections->SynEdit(1);
    menu = second->ContextMenuAt(LinePoint(second, 0), true);
    QVERIFY(menu->actions().size() > 1);
    QVERIFY(menu->findChild<QAction*>("RemoveFromReportItem"));
    QSet<QKeySequence> letters;
    for (QAction* a : menu->actions()) {
        const QKeySequence letter = QKeySequence::mnemonic(a->text());
        if (a->isSeparator() || letter.isEmpty())
            continue;
        QVERIFY2(!letters.contains(letter), qPrintable(a->text()));
        letters.insert(letter);
    }
    QVERIFY(letters.contains(QKeySequence::mnemonic("&Remove from Report")));
}

void TestReportMarks::removalSavedToTheClass() {
    Window win;
    TForm1& w = *win.w;
    NewClass(win, "Harry Jones, m\nAmelia Hart, f");
    QCOMPARE(w.Student->Name(), QString("Harry Jones"));
    SectionView* view = w.Sections->SynEdit(0);
    ClickLine(view, 0);
    ClickLine(view, 1);
    QTest::keyClick(view, Qt::Key_Delete); // the highlight is on the line clicked last
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Harry Jones tries hard."));
    // Saved as typing is, a moment later.
    QVERIFY(w.Classes->Session().SavePending());
    QVERIFY(w.Classes->Session().SaveNow());
    const std::vector<MemberReport> reports = w.Classes->Session().Reports();
    QCOMPARE(QString::fromStdString(reports.at(0).report.text), QString("Harry Jones tries hard."));
    QCOMPARE(QString::fromStdString(reports.at(1).report.text), QString());
}

void TestReportMarks::classUsesCounted() {
    Window win;
    TForm1& w = *win.w;
    // Without a class nothing is counted or said.
    QCOMPARE(w.Sections->ClassUseText("# tries hard."), QString());
    NewClass(win, "Amy Hart, f\nBen Ode, m\nCal Roe, m");
    SectionView* view = w.Sections->SynEdit(0);
    ClickLine(view, 0); // Amy
    ClickLine(view, 1);
    w.ClassList->BitBtn9->click(); // Ben
    ClickLine(view, 0);
    Type(w, " He is kind");        // not the comment: its full stop is missing
    w.ClassList->BitBtn9->click(); // Cal: nothing yet
    QVERIFY(w.Classes->Session().SaveNow());
    w.ClassUsage->WaitForCount();

    QCOMPARE(w.Sections->ClassUseText("# tries hard."), QString("used in 2 of 3"));
    QCOMPARE(w.Sections->ClassUseText("^ is kind."), QString("used in 1 of 3"));
    QCOMPARE(w.Sections->ClassUseText("~ work is neat."), QString("used in 0 of 3"));
    // A line the bank does not hold (one being typed in the editor) is counted on the spot.
    QCOMPARE(w.Sections->ClassUseText("# tries"), QString("used in 2 of 3"));
    QCOMPARE(w.Composing->Preview->TipText("# tries hard."),
             QString("Cal Roe tries hard.\nused in 2 of 3"));

    // Cal's report, saved, is counted too.
    ClickLine(view, 1);
    QVERIFY(w.Classes->Session().SaveNow());
    w.ClassUsage->WaitForCount();
    QCOMPARE(w.Sections->ClassUseText("^ is kind."), QString("used in 2 of 3"));

    // The bank editor says it under the preview of the selected line.
    QString inEditor;
    win.f.prompts.Push(ScriptedPrompts::ModalAction([&inEditor](QDialog* dialog) {
        auto* editor = qobject_cast<BankEditorWindow*>(dialog);
        editor->SelectLine(0, 1);
        inEditor = editor->LineUses->isVisibleTo(editor) ? editor->LineUses->text() : QString();
        return int(QDialog::Rejected);
    }));
    w.BankEdits->EditBankClick();
    QCOMPARE(inEditor, QString("used in 2 of 3"));

    // Closed, the class says nothing more.
    w.Classes->CloseClassClick();
    w.ClassUsage->WaitForCount();
    QCOMPARE(w.Sections->ClassUseText("# tries hard."), QString());
    QVERIFY(!w.Composing->Preview->TipText("# tries hard.").contains("used in"));
}

QUILLON_GUI_TEST_MAIN(TestReportMarks)
#include "test_report_marks.moc"
