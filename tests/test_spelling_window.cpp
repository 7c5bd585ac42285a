// Spelling in the main window: the report box underlines as the teacher types, never the names in
// use; F7 steps through the report; the loaded bank is checked; Preferences turns checking off.
#include "support/app_fixture.h"
#include "support/files.h"
#include "support/find.h"
#include "support/gui_test_main.h"
#include "support/scripted_prompts.h"
#include "support/window_helpers.h"

#include "classlist/class_list_panel.h"
#include "compose/report_panel.h"
#include "settings/preferences_dialog.h"
#include "spelling/bank_check_window.h"
#include "spelling/spell_highlighter.h"
#include "spelling/spelling_service.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace quillon;
using quillon::test::AppFixture;
using quillon::test::Find;

namespace {

// The words underlined in the report box, in order.
QStringList Underlined(TForm1& w) {
    QStringList out;
    const QString text = w.Report->Memo1->toPlainText();
    for (const TextRange& r : w.ReportSpelling->Marked(text))
        out << text.mid(r.start, r.length);
    return out;
}

void Type(TForm1& w, const QString& text) {
    w.Report->Memo1->setFocus();
    QTest::keyClicks(w.Report->Memo1, text);
}

} // namespace

class TestSpellingWindow : public QObject {
    Q_OBJECT
  private slots:
    void typingUnderlinesAllButNames();
    void checkSpellingStepsThroughTheReport();
    void checkCommentBankListsUnknownWords();
    void checkCommentBankShownWhileChecking();
    void preferencesTurnCheckingOff();
};

void TestSpellingWindow::typingUnderlinesAllButNames() {
    AppFixture f;
    TForm1& w = f.Start();
    w.MenuItem18->trigger();
    w.ClassList->Memo3->setPlainText("Siobhan Nkemelu, f\nZbigniew, m");
    test::SetStudent(w, "Xanthe", Gender::Female);
    Type(w, "Xanthe workd well with Siobhan and Zbigniew but not Qwertyx.");
    QTRY_COMPARE(Underlined(w), (QStringList{"workd", "Qwertyx"}));
    // The underline is a format only: the text, its counts and the clipboard see no change.
    QCOMPARE(w.Report->Memo1->toPlainText(),
             QString("Xanthe workd well with Siobhan and Zbigniew but not Qwertyx."));
    // A name no longer in use is marked again.
    w.Student->Edit1->setText("Amy");
    QCOMPARE(Underlined(w), (QStringList{"Xanthe", "workd", "Qwertyx"}));
}

void TestSpellingWindow::checkSpellingStepsThroughTheReport() {
    AppFixture f;
    TForm1& w = f.Start();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    test::SetStudent(w, "Xanthe", Gender::Female);
    Type(w, "Xanthe workd hard.");
    QStringList shown;
    f.prompts.Push(ScriptedPrompts::ModalAction([&](QDialog* d) {
        shown << Find<QLineEdit>(d, "ChangeTo")->text();
        Find<QLineEdit>(d, "ChangeTo")->setText("worked");
        QTest::mouseClick(Find<QPushButton>(d, "ChangeButton"), Qt::LeftButton);
        return 0;
    }));
    QTest::keyClick(w.Report->Memo1, Qt::Key_F7);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Xanthe worked hard."));
    QVERIFY(Underlined(w).isEmpty());
    // The change is an edit of the box like any other.
    w.Report->Memo1->undo();
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Xanthe workd hard."));
}

void TestSpellingWindow::checkCommentBankListsUnknownWords() {
    AppFixture f;
    const QString bank =
        f.WriteFile("bank.txt", "Effort\r\n# workd hard.\r\n~ homework is good.\r\n"
                                "\"\r\nBehaviour\r\n^ is qwertyx.\r\n\"\r\n");
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
    TForm1& w = f.Start();
    QStringList entries;
    f.prompts.Push(ScriptedPrompts::ModalAction([&](QDialog* d) {
        auto* window = qobject_cast<BankCheckWindow*>(d);
        if (!QTest::qWaitFor([window] { return !window->Checking(); }))
            return 0;
        auto* list = Find<QListWidget>(d, "EntryList");
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        return 0;
    }));
    w.CheckBankItem->trigger();
    QCOMPARE(entries.size(), 2);
    QVERIFY2(entries[0].contains("workd") && entries[0].contains("Effort"), qPrintable(entries[0]));
    QVERIFY2(entries[1].contains("qwertyx") && entries[1].contains("Behaviour"),
             qPrintable(entries[1]));
}

// A bank of many megabytes: the check window shows at once, while the check runs on, and closing
// it stops the check; the main window goes on as before.
void TestSpellingWindow::checkCommentBankShownWhileChecking() {
    AppFixture f;
    QByteArray bank;
    for (int section = 1; section <= 2; ++section) {
        bank += "Section " + QByteArray::number(section) + "\r\n";
        for (int i = 0; i < 100000; ++i)
            bank += "# works " + quillon::test::UnknownWord(section * 100000 + i) + " hard.\r\n";
        bank += "\"\r\n";
    }
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("bank.txt", bank)));
    TForm1& w = f.Start();
    bool checkingWhenShown = false;
    bool foundBeforeClosing = false;
    f.prompts.Push(ScriptedPrompts::ModalAction([&](QDialog* d) {
        auto* window = qobject_cast<BankCheckWindow*>(d);
        checkingWhenShown = window->Checking();
        foundBeforeClosing = QTest::qWaitFor([window] { return !window->Entries().isEmpty(); });
        QTest::mouseClick(Find<QPushButton>(d, "CloseButton"), Qt::LeftButton);
        return 0;
    }));
    w.CheckBankItem->trigger();
    QVERIFY(f.prompts.AllAnswersUsed());
    QVERIFY(checkingWhenShown);
    QVERIFY(foundBeforeClosing);
    Type(w, "Sam workd.");
    QTRY_COMPARE(Underlined(w), QStringList{"workd"});
}

void TestSpellingWindow::preferencesTurnCheckingOff() {
    AppFixture f;
    TForm1& w = f.Start();
    Type(w, "Workd.");
    QTRY_COMPARE(Underlined(w), QStringList{"Workd"});
    bool composingShown = false;
    f.prompts.Push(ScriptedPrompts::ModalAction([&](QDialog* d) {
        composingShown = Find<QWidget>(d, "ComposingGroup")->isVisibleTo(d);
        Find<QCheckBox>(d, "CheckAsYouTypeBox")->setChecked(false);
        QTest::mouseClick(Find<QPushButton>(d, "OkButton"), Qt::LeftButton);
        return d->result();
    }));
    w.PreferencesItem->trigger();
    // The composing settings are offered beside spelling's.
    QVERIFY(composingShown);
    QVERIFY(Underlined(w).isEmpty());
    QVERIFY(w.Prefs->Has(keys::kCheckAsYouType));
    // A new window reads the preference back. The report typed was left unfinished, and is
    // offered back first.
    w.close();
    f.app.reset();
    f.prompts.Push(false);
    TForm1& again = f.Start();
    QCOMPARE(f.prompts.Texts("question"), QStringList{"Restore the unfinished report?"});
    QCOMPARE(again.Spelling->CheckAsYouType(), false);
}

QUILLON_GUI_TEST_MAIN(TestSpellingWindow)
#include "test_spelling_window.moc"
