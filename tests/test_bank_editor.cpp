// Editing the comment bank in the real main window: Tools > Edit Comment Bank and Report > Add
// to Bank, driven as a teacher drives them, the file checked byte for byte after each save and
// the window checked to have the new bank with the report and the student as they were.
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "bankedit/add_to_bank_dialog.h"
#include "bankedit/bank_editing.h"
#include "bankedit/bank_editor_window.h"
#include "classlist/class_list_panel.h"
#include "common/shared_values.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "support/app_fixture.h"
#include "support/gui_test_main.h"
#include "support/modal.h"
#include "support/window_helpers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace quillon;
using namespace quillon::test;

namespace {

const QByteArray kBank = "// Year 8 science\r\n"
                         "Effort\r\n"
                         "# tries hard in every lesson.\r\n"
                         "   ~ homework is always on time.\t\r\n"
                         "\r\n"
                         "\"\r\n"
                         "Behaviour\r\n"
                         "# is polite and helpful.\r\n"
                         "\"\r\n";

struct Window {
    AppFixture f;
    TForm1* w = nullptr;
    QString bank;
    explicit Window(const QByteArray& bytes = kBank) {
        bank = f.WriteFile("science.txt", bytes);
        f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
        w = &f.Start();
    }
    QByteArray File() const { return AppFixture::ReadFile(bank); }
};

// Types into the line or title being edited in place, as the keyboard would, and ends with Enter.
void TypeInPlace(QListWidget* list, const QString& text) {
    // An editor closed before waits to be deleted, hidden.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    QVERIFY2(editor, "no line is being edited");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over, and the window takes it, once back in the event loop.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QStringList Items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The window the keys go to, as a window opened over the main window is. The offscreen
// platform counts a window as active while the one it stands over is.
void Activate(QWidget* window) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    QCOMPARE(QApplication::activeWindow(), window);
}

// A key pressed where the window has its focus.
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window->focusWidget();
    QTest::keyClick(target ? target : window, key, modifiers);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestBankEditor : public QObject {
    Q_OBJECT
  private slots:
    void editSaveAndTheWindowFollows();
    void everyCommandFromTheKeyboard();
    void editorKeyFromTheTextBoxes_data();
    void editorKeyFromTheTextBoxes();
    void problemsShownAgainstTheirLines();
    void changedOnTheDiskAsksFirst();
    void sectionLimitSaidBeforeItIsReached();
    void closingWithChangesAsks();
    void newBankWhenNoneIsOpen();
    void keepASentenceForTheNextStudent();
    void keepASelectionInANewSection();
    void nothingToKeep();
};

void TestBankEditor::editSaveAndTheWindowFollows() {
    Window win;
    TForm1& w = *win.w;
    SetStudent(w, "Ann", Gender::Female);
    w.Report->Memo1->setPlainText("Ann is a keen scientist.");
    w.Sections->SetTabIndex(1);

    win.f.prompts.Push(Modal<BankEditorWindow>([&](BankEditorWindow* e) {
        QCOMPARE(e->HeaderEdit->text(), QString("Year 8 science"));
        QCOMPARE(Items(e->SectionList), (QStringList{"Effort", "Behaviour"}));
        e->SelectLine(0, 0);
        QCOMPARE(Items(e->LineList),
                 (QStringList{"# tries hard in every lesson.", "~ homework is always on time."}));
        QTest::mouseClick(e->EditLineButton, Qt::LeftButton);
        TypeInPlace(e->LineList, "# tries hard in every lesson and asks good questions.");
        QCOMPARE(e->LineList->item(0)->text(),
                 QString("# tries hard in every lesson and asks good questions."));
        QCOMPARE(e->UndoButton->text(), QString("Undo Edit Line"));

        // The selected line as it reads for the sample student, the one in the window.
        e->SelectLine(0, 1);
        QCOMPARE(e->SampleNameEdit->text(), QString("Ann"));
        QCOMPARE(e->PreviewMale->text(), QString("His homework is always on time."));
        QCOMPARE(e->PreviewFemale->text(), QString("Her homework is always on time."));
        QVERIFY(!e->PreviewThey->isVisibleTo(e)); // they/them is not offered

        // Duplicate, move and undo them; redo one.
        QTest::mouseClick(e->DuplicateLineButton, Qt::LeftButton);
        QCOMPARE(e->LineList->count(), 3);
        QCOMPARE(e->CurrentLine(), 2);
        QTest::mouseClick(e->LineUpButton, Qt::LeftButton);
        QCOMPARE(e->CurrentLine(), 1);
        QTest::mouseClick(e->UndoButton, Qt::LeftButton);
        QTest::mouseClick(e->UndoButton, Qt::LeftButton);
        QCOMPARE(e->LineList->count(), 2);
        QTest::mouseClick(e->RedoButton, Qt::LeftButton);
        QCOMPARE(e->LineList->count(), 3);
        QTest::mouseClick(e->UndoButton, Qt::LeftButton);

        // A section after Behaviour, a line in it, and the section moved up.
        e->SelectLine(1, 0);
        QTest::mouseClick(e->AddSectionButton, Qt::LeftButton);
        TypeInPlace(e->SectionList, "Homework");
        QCOMPARE(Items(e->SectionList), (QStringList{"Effort", "Behaviour", "Homework"}));
        QCOMPARE(e->CurrentSection(), 2);
        QTest::mouseClick(e->AddLineButton, Qt::LeftButton);
        TypeInPlace(e->LineList, "# hands ~ work in on time.");
        QCOMPARE(Items(e->LineList), QStringList{"# hands ~ work in on time."});
        QTest::mouseClick(e->SectionUpButton, Qt::LeftButton);
        QCOMPARE(Items(e->SectionList), (QStringList{"Effort", "Homework", "Behaviour"}));
        QVERIFY(e->isWindowModified());

        QTest::mouseClick(e->SaveButton, Qt::LeftButton);
        QVERIFY(!e->Modified());
        QVERIFY(!e->isWindowModified());
    }));
    QVERIFY(w.BankEdits->EditBankItem->isEnabled());
    w.BankEdits->EditBankItem->trigger();
    QVERIFY(win.f.prompts.AllAnswersUsed());
    // Nothing was asked: nothing would read otherwise and nobody else changed the file.
    QCOMPARE(win.f.prompts.ShownList().size(), 1);

    // Untouched lines keep their blanks and the bank its CR LF.
    QCOMPARE(win.File(), QByteArray("// Year 8 science\r\n"
                                    "Effort\r\n"
                                    "# tries hard in every lesson and asks good questions.\r\n"
                                    "   ~ homework is always on time.\t\r\n"
                                    "\r\n"
                                    "\"\r\n"
                                    "Homework\r\n"
                                    "# hands ~ work in on time.\r\n"
                                    "\"\r\n"
                                    "Behaviour\r\n"
                                    "# is polite and helpful.\r\n"
                                    "\"\r\n"));
    // The window has the bank as saved, and the report, the student and the tab as they were.
    QCOMPARE(w.Sections->SectionTitles(), (QStringList{"Effort", "Homework", "Behaviour"}));
    QCOMPARE(w.Sections->SectionLines(1), QStringList{"# hands ~ work in on time."});
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Ann is a keen scientist."));
    QCOMPARE(w.Student->Name(), QString("Ann"));
    QCOMPARE(w.Student->CurrentGender(), Gender::Female);
    QCOMPARE(w.Sections->TabIndex(), 1);
    QCOMPARE(VisibleViews(w), QList<int>{2});
}

// Every command of the editor has a key, and Ctrl+E opens it from the window.
void TestBankEditor::everyCommandFromTheKeyboard() {
    Window win;
    TForm1& w = *win.w;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    win.f.prompts.Push(Modal<BankEditorWindow>([&](BankEditorWindow* e) {
        Activate(e);
        e->SelectLine(0, 0);
        e->LineList->setFocus();
        const auto lines = [e] { return Items(e->LineList); };
        Key(e, Qt::Key_D, Qt::ControlModifier); // duplicate
        QCOMPARE(lines().size(), 3);
        Key(e, Qt::Key_Down, Qt::ControlModifier); // move down
        QCOMPARE(e->CurrentLine(), 2);
        Key(e, Qt::Key_Delete); // delete
        QCOMPARE(lines().size(), 2);
        Key(e, Qt::Key_Insert); // add after the selected line
        TypeInPlace(e->LineList, "Zebra crossings are safe.");
        QCOMPARE(lines().size(), 3);
        e->LineList->setFocus();
        Key(e, Qt::Key_F2); // edit in place
        TypeInPlace(e->LineList, "Apples are red.");
        QCOMPARE(lines().at(e->CurrentLine()), QString("Apples are red."));
        e->LineList->setFocus();
        Key(e, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); // sort
        const QStringList sorted{"# tries hard in every lesson.", "Apples are red.",
                                 "~ homework is always on time."};
        QCOMPARE(lines(), sorted);
        Key(e, Qt::Key_Z, Qt::ControlModifier); // undo the sort
        QCOMPARE(lines().last(), QString("Apples are red."));
        Key(e, Qt::Key_Y, Qt::ControlModifier); // and redo it
        QCOMPARE(lines(), sorted);
        Key(e, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); // a section
        TypeInPlace(e->SectionList, "Homework");
        QCOMPARE(e->CurrentSection(), 1);
        Key(e, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier); // moved up
        QCOMPARE(Items(e->SectionList), (QStringList{"Homework", "Effort", "Behaviour"}));
        Key(e, Qt::Key_R, Qt::ControlModifier); // renamed
        TypeInPlace(e->SectionList, "Home learning");
        QCOMPARE(Items(e->SectionList).first(), QString("Home learning"));
        Key(e, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier); // removed
        QCOMPARE(Items(e->SectionList), (QStringList{"Effort", "Behaviour"}));
        Key(e, Qt::Key_S, Qt::ControlModifier); // saved
        QVERIFY(!e->Modified());
        Key(e, Qt::Key_Escape); // closed
        QVERIFY(!e->isVisible());
    }));
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(win.f.prompts.AllAnswersUsed());
    QCOMPARE(win.File(), QByteArray("// Year 8 science\r\n"
                                    "Effort\r\n"
                                    "# tries hard in every lesson.\r\n"
                                    "Apples are red.\r\n"
                                    "   ~ homework is always on time.\t\r\n"
                                    "\r\n"
                                    "\"\r\n"
                                    "Behaviour\r\n"
                                    "# is polite and helpful.\r\n"
                                    "\"\r\n"));
}

// Ctrl+E opens the editor from the boxes the teacher types in. On an X11 desktop those boxes
// take Ctrl+E as the end of the line unless the window claims it first; the offscreen platform
// of the tests binds no such key, so here this holds the wiring, the desktop's key was seen
// under Xvfb.
void TestBankEditor::editorKeyFromTheTextBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("name") << "Edit1";
    QTest::newRow("report") << "Memo1";
    QTest::newRow("class list") << "Memo3";
}

void TestBankEditor::editorKeyFromTheTextBoxes() {
    QFETCH(QString, box);
    Window win;
    TForm1& w = *win.w;
    w.ClassList->show();
    auto* target = w.findChild<QWidget*>(box);
    QVERIFY(target);
    target->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), target);
    bool opened = false;
    win.f.prompts.Push(Modal<BankEditorWindow>([&](BankEditorWindow*) { opened = true; }));
    QTest::keyClick(target, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(opened);
    QVERIFY(win.f.prompts.AllAnswersUsed());
}

void TestBankEditor::problemsShownAgainstTheirLines() {
    Window win;
    TForm1& w = *win.w;
    win.f.prompts.Push(Modal<BankEditorWindow>([&](BankEditorWindow* e) {
        QCOMPARE(e->AllProblems(), QStringList{"No problems found."});
        // A line of a single " would end the section: marked at once, on its line.
        e->SelectLine(1, 0);
        QTest::mouseClick(e->AddLineButton, Qt::LeftButton);
        TypeInPlace(e->LineList, "\"");
        QCOMPARE(e->CurrentLine(), 1);
        const QStringList found = e->ProblemsAt(1, 1);
        QCOMPARE(found.size(), 1);
        QVERIFY2(found[0].contains("would end the section"), qPrintable(found[0]));
        QVERIFY(!e->LineList->item(1)->icon().isNull());
        QVERIFY(e->LineList->item(0)->icon().isNull());
        QCOMPARE(e->LineList->item(1)->data(Qt::AccessibleDescriptionRole).toString(), found[0]);
        QVERIFY(e->LineProblems->isVisibleTo(e));
        QCOMPARE(e->LineProblems->text(), found[0]);
        QVERIFY(e->AllProblems().contains(QString::fromUtf8("\u201CBehaviour\u201D, line 2: ") +
                                          found[0]));
        // A section without a title, and a line over a thousand characters.
        e->SelectLine(0, 0);
        QTest::mouseClick(e->RenameSectionButton, Qt::LeftButton);
        TypeInPlace(e->SectionList, "");
        QCOMPARE(e->ProblemsAt(0, -1), QStringList{"The section has no title"});
        e->SelectLine(0, 0);
        QTest::mouseClick(e->EditLineButton, Qt::LeftButton);
        TypeInPlace(e->LineList, "# " + QString("good ").repeated(240));
        QCOMPARE(e->ProblemsAt(0, 0),
                 QStringList{"The line is 1,201 characters long (more than 1,000)"});
        // A misspelt word, once the dictionary (British English, installed with Quillon's
        // packages) has opened.
        e->SelectLine(1, 0);
        QTest::mouseClick(e->EditLineButton, Qt::LeftButton);
        TypeInPlace(e->LineList, "# is polite and helpfull.");
        QTRY_COMPARE(e->ProblemsAt(1, 0), QStringList{"Unknown word \u201Chelpfull\u201D"});

        // Saving asks first; Go Back saves nothing.
        win.f.prompts.Push(false);
        QVERIFY(!e->SaveClick());
        QCOMPARE(win.File(), kBank);
        const ScriptedPrompts::Shown asked = win.f.prompts.ShownList().last();
        QCOMPARE(asked.kind, QString("choice"));
        QVERIFY2(asked.text.contains("would end the section"), qPrintable(asked.text));
        QCOMPARE(asked.defaultButton, QString("Go Back"));

        // Undone, nothing is marked, and closing asks nothing.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(e->UndoButton, Qt::LeftButton);
        QCOMPARE(e->AllProblems(), QStringList{"No problems found."});
        QVERIFY(e->LineList->item(0)->icon().isNull());
        QVERIFY(!e->Modified());
        e->reject();
        QVERIFY(!e->isVisible());
    }));
    w.BankEdits->EditBankClick();
    QVERIFY(win.f.prompts.AllAnswersUsed());
    QCOMPARE(win.File(), kBank);
}

void TestBankEditor::changedOnTheDiskAsksFirst() {
    Window win;
    const QByteArray other = kBank + "Extra\r\n# came from elsewhere.\r\n\"\r\n";
    win.f.prompts.Push(Modal<BankEditorWindow>([&](BankEditorWindow* e) {
        e->SelectLine(1, 0);
        QTest::mouseClick(e->DeleteLineButton, Qt::LeftButton);
        QCOMPARE(e->LineList->count(), 0);
        // Another program saves the bank meanwhile.
        win.f.WriteFile("science.txt", other);
        win.f.prompts.Push(false);
        QVERIFY(!e->SaveClick());
        QCOMPARE(win.File(), other);
        QVERIFY(win.f.prompts.ShownList().last().text.contains("has changed on the disk"));
        // Replaced when the teacher says so.
        win.f.prompts.Push(true);
        QVERIFY(e->SaveClick());
    }));
    win.w->BankEdits->EditBankClick();
    QVERIFY(win.f.prompts.AllAnswersUsed());
    QCOMPARE(win.File(), QByteArray(kBank).replace("# is polite and helpful.\r\n", ""));
    QCOMPARE(win.w->Sections->SectionLines(1), QStringList{});
}

void TestBankEditor::sectionLimitSaidBeforeItIsReached() {
    QByteArray twelve;
    for (int k = 1; k <= 12; ++k)
        twelve += "T" + QByteArray::number(k) + "\r\n# c.\r\n\"\r\n";
    Window win(twelve);
    win.f.prompts.Push(Modal<BankEditorWindow>([&](BankEditorWindow* e) {
        QCOMPARE(e->SectionCount->text(),
                 QString("12 of 15 sections: 3 more can be added before the most a bank can "
                         "hold."));
        e->SelectLine(11, 0);
        QTest::mouseClick(e->AddSectionButton, Qt::LeftButton);
        TypeInPlace(e->SectionList, "T13");
        QTest::mouseClick(e->AddSectionButton, Qt::LeftButton);
        TypeInPlace(e->SectionList, "T14");
        QCOMPARE(e->SectionCount->text(),
                 QString("14 of 15 sections: one more can be added, the last a bank can hold."));
        QVERIFY(e->AddSectionButton->isEnabled());
        QTest::mouseClick(e->AddSectionButton, Qt::LeftButton);
        TypeInPlace(e->SectionList, "T15");
        QCOMPARE(e->SectionCount->text(),
                 QString("15 of 15 sections: the most a bank can hold. Remove a section to add "
                         "another."));
        QVERIFY(!e->AddSectionButton->isEnabled());
        e->AddSectionClick(); // as its key would
        QCOMPARE(win.f.prompts.Texts("message"),
                 QStringList{"A comment bank holds at most 15 sections. Remove one to add "
                             "another."});
        QCOMPARE(e->Document().SectionCount(), 15);
        QVERIFY(e->SaveClick());
    }));
    win.w->BankEdits->EditBankClick();
    QCOMPARE(win.w->Sections->SectionTitles().size(), 15);
    // No warning of sections left out: there are none.
    QCOMPARE(win.f.prompts.Texts("warning"), QStringList{});
}

void TestBankEditor::closingWithChangesAsks() {
    Window win;
    win.f.prompts.Push(Modal<BankEditorWindow>([&](BankEditorWindow* e) {
        e->SelectLine(0, 0);
        QTest::mouseClick(e->DeleteLineButton, Qt::LeftButton);
        win.f.prompts.Push(false); // Keep Editing
        e->reject();
        QVERIFY(e->isVisible());
        QCOMPARE(win.f.prompts.ShownList().last().defaultButton, QString("Keep Editing"));
        win.f.prompts.Push(true); // Close Without Saving
        e->reject();
        QVERIFY(!e->isVisible());
    }));
    win.w->BankEdits->EditBankClick();
    QVERIFY(win.f.prompts.AllAnswersUsed());
    QCOMPARE(win.File(), kBank);
}

void TestBankEditor::newBankWhenNoneIsOpen() {
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming("---"));
    TForm1& w = f.Start();
    const QString path = f.Path("new bank.txt");
    f.prompts.Push(Modal<BankEditorWindow>([&](BankEditorWindow* e) {
        QCOMPARE(e->SectionList->count(), 0);
        QVERIFY(!e->AddLineButton->isEnabled());
        QVERIFY(e->windowTitle().contains("New Comment Bank"));
        QTest::mouseClick(e->AddSectionButton, Qt::LeftButton);
        TypeInPlace(e->SectionList, "Effort");
        QTest::mouseClick(e->AddLineButton, Qt::LeftButton);
        TypeInPlace(e->LineList, "# works hard.");
        e->HeaderEdit->setText("Year 9");
        emit e->HeaderEdit->editingFinished();
        f.prompts.Push(path);
        QVERIFY(e->SaveClick());
    }));
    w.BankEdits->EditBankClick();
    QVERIFY(f.prompts.AllAnswersUsed());
    QCOMPARE(AppFixture::ReadFile(path), QByteArray("// Year 9\r\nEffort\r\n# works hard.\r\n\"\r\n"));
    QCOMPARE(QString::fromStdString(w.Values().lastBankPath), path);
    QCOMPARE(w.Sections->SectionTitles(), QStringList{"Effort"});
    QCOMPARE(w.Report->BankInformation, QString("Year 9"));
}

void TestBankEditor::keepASentenceForTheNextStudent() {
    Window win;
    TForm1& w = *win.w;
    SetStudent(w, "Amelia Jones", Gender::Female);
    const QString report =
        "Amelia Jones has settled in well. Amelia's reading has grown and she reads every night.";
    w.Report->Memo1->setPlainText(report);
    QTextCursor cursor = w.Report->Memo1->textCursor();
    cursor.setPosition(static_cast<int>(report.indexOf("reading")));
    w.Report->Memo1->setTextCursor(cursor);

    win.f.prompts.Push(Modal<AddToBankDialog>([&](AddToBankDialog* d) {
        QCOMPARE(d->LineEdit->text(), QString("#'s reading has grown and ^ reads every night."));
        // Shown for the other genders, to be checked.
        QCOMPARE(d->PreviewMale->text(),
                 QString("Amelia Jones's reading has grown and he reads every night."));
        QCOMPARE(d->PreviewFemale->text(),
                 QString("Amelia Jones's reading has grown and she reads every night."));
        QCOMPARE(d->SectionBox->currentIndex(), 0);
        QCOMPARE(d->SectionBox->count(), 3); // Effort, Behaviour, New section
        QTest::mouseClick(d->AddButton, Qt::LeftButton);
    }));
    Activate(&w);
    QTest::keyClick(w.Report->Memo1, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(win.f.prompts.AllAnswersUsed());
    QCOMPARE(win.File(), QByteArray("// Year 8 science\r\n"
                                    "Effort\r\n"
                                    "# tries hard in every lesson.\r\n"
                                    "   ~ homework is always on time.\t\r\n"
                                    "#'s reading has grown and ^ reads every night.\r\n"
                                    "\r\n"
                                    "\"\r\n"
                                    "Behaviour\r\n"
                                    "# is polite and helpful.\r\n"
                                    "\"\r\n"));
    QCOMPARE(w.Report->Memo1->toPlainText(), report);
    QCOMPARE(w.Student->Name(), QString("Amelia Jones"));
    QCOMPARE(w.Sections->SectionLines(0).size(), 3);

    // The next student gets it, in their own words.
    w.Report->ClearReport();
    SetStudent(w, "Ben", Gender::Male);
    ClickLine(w.Sections->SynEdit(0), 2);
    QCOMPARE(w.Report->Memo1->toPlainText(),
             QString("Ben's reading has grown and he reads every night."));
}

void TestBankEditor::keepASelectionInANewSection() {
    Window win;
    TForm1& w = *win.w;
    SetStudent(w, "Sam", Gender::They);
    w.Student->SetTheyOffered(true);
    SetStudent(w, "Sam", Gender::They);
    const QString report = "Sam works well. In class they listen and they're keen to help.";
    w.Report->Memo1->setPlainText(report);
    QTextCursor cursor = w.Report->Memo1->textCursor();
    cursor.setPosition(static_cast<int>(report.indexOf("they listen")));
    cursor.setPosition(static_cast<int>(report.size() - 1), QTextCursor::KeepAnchor);
    w.Report->Memo1->setTextCursor(cursor);

    win.f.prompts.Push(Modal<AddToBankDialog>([&](AddToBankDialog* d) {
        QCOMPARE(d->LineEdit->text(), QString("^ listens and ^'s keen to help"));
        QCOMPARE(d->PreviewThey->text(), QString("They listen and they're keen to help"));
        QCOMPARE(d->PreviewMale->text(), QString("He listens and he's keen to help"));
        d->SectionBox->setCurrentIndex(2);
        QVERIFY(!d->AddButton->isEnabled()); // a new section needs its title
        QTest::keyClicks(d->NewSectionEdit, "Attitude");
        QVERIFY(d->AddButton->isEnabled());
        QTest::mouseClick(d->AddButton, Qt::LeftButton);
    }));
    w.BankEdits->AddToBankClick();
    QVERIFY(win.f.prompts.AllAnswersUsed());
    QCOMPARE(win.File(), kBank + "Attitude\r\n^ listens and ^'s keen to help\r\n\"\r\n");
    QCOMPARE(w.Sections->SectionTitles(), (QStringList{"Effort", "Behaviour", "Attitude"}));
}

void TestBankEditor::nothingToKeep() {
    // No bank: nothing to keep it in.
    {
        AppFixture f;
        f.WriteFile("qbk.cfg", AppFixture::SettingsNaming("---"));
        TForm1& w = f.Start();
        w.Report->Memo1->setPlainText("A sentence.");
        w.BankEdits->AddToBankClick();
        QCOMPARE(f.prompts.Texts("message"), QStringList{"Open a comment bank first."});
    }
    // An empty report, then a cancelled keep: the bank is as it was.
    Window win;
    win.w->BankEdits->AddToBankClick();
    QCOMPARE(win.f.prompts.Texts("message"),
             QStringList{"Select the words in the report to keep, or put the cursor in the "
                         "sentence."});
    win.w->Report->Memo1->setPlainText("Tom is kind.");
    win.f.prompts.Push(Modal<AddToBankDialog>([](AddToBankDialog* d) { d->reject(); }));
    win.w->BankEdits->AddToBankClick();
    QVERIFY(win.f.prompts.AllAnswersUsed());
    QCOMPARE(win.File(), kBank);
}

QUILLON_GUI_TEST_MAIN(TestBankEditor)
#include "test_bank_editor.moc"
