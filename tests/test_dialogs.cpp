// The settings dialogs, Reset All, the font command, and the help, about and upgrade windows,
// driven through the main window's commands with every modal window answered by a script; and
// the real message boxes, answered by keys.
#include "bank/section_area.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "support/app_fixture.h"
#include "support/gui_test_main.h"
#include "support/modal.h"

#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "compose/name_check_prompt.h"
#include "info/about_box.h"
#include "info/help_window.h"
#include "info/update_dialog.h"
#include "info/web_addresses.h"
#include "common/shared_values.h"
#include "settings/settings_file.h"
#include "settings/shortcut_words_dialog.h"
#include "settings/options_dialog.h"
#include "settings/colours_dialog.h"
#include "widgets/bitbtn.h"
#include "widgets/colour.h"
#include "widgets/user_prompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

using namespace quillon;
using quillon::test::AppFixture;
using quillon::test::Modal;

namespace {

// Posts a real mouse press and release at the button's centre, so the click passes through the
// widget's own event handling. When the button opens or belongs to a modal dialog, the call comes
// back only after everything the click set off has finished.
void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Selects the old text first so that the typing replaces it. With empty text keyClicks would send
// nothing and leave the old words selected, so Backspace removes them instead. The keys go through
// the box's own event handling, and a disabled box ignores them, which the "typing while No" row
// of shortcuts_data depends on.
void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Reads the table's bytes as UTF-8. Bytes that are not valid UTF-8 turn into replacement
// characters, so wordsNotInUtf8 compares the raw bytes of the words instead of going through this
// list.
QStringList Words(const ShortcutTable& t) {
    QStringList out;
    for (const std::string& w : t.words)
        out << QString::fromStdString(w);
    return out;
}

// Reads the boxes in array order, which is also the order of the words in the table: Edits[0]
// shows words[0], and a test step that names box 1 means Edits[0].
QStringList Boxes(const TForm2* f) {
    QStringList out;
    for (const QLineEdit* e : f->Edits)
        out << e->text();
    return out;
}

// Gives the caption of the first selected button, or an empty string when none is selected. A
// dialog with no choice made therefore fails a comparison with "No" instead of passing unnoticed.
QString Choice(const TForm2* f) {
    for (const QRadioButton* b : {f->RadioButton1, f->RadioButton2, f->RadioButton3})
        if (b->isChecked())
            return b->text();
    return {};
}

// The three labels cover the first six words, two to a line: Label7 has words 1 and 2, Label8 has
// 3 and 4, Label9 has 5 and 6. Words 7 to 10 appear on no key line.
QStringList KeyLines(const TForm1& w) {
    return {w.Student->Label7->text(), w.Student->Label8->text(), w.Student->Label9->text()};
}

// Options as four letters, Y for on: single sex group, jump forward, extra space, confirm clear.
QString OptionsCode(const UserOptions& o) {
    QString code;
    code += o.singleSexGroup ? 'Y' : 'N';
    code += o.jumpForward ? 'Y' : 'N';
    // The extra space option is held as a string, not a bool, so it can hold something other than
    // its two known values. That gives '?', which no expected code contains, and the comparison
    // fails.
    code += o.extraSpace == kExtraSpaceOn ? 'Y' : o.extraSpace == kExtraSpaceOff ? 'N' : '?';
    code += o.confirmClear ? 'Y' : 'N';
    return code;
}

// What the options dialog shows, in the same letters; '?' where a pair has not exactly one
// button selected.
QString ShownCode(const TForm3* f) {
    const QRadioButton* pairs[4][2] = {{f->RadioButton1, f->RadioButton2},
                                       {f->RadioButton3, f->RadioButton4},
                                       {f->RadioButton5, f->RadioButton6},
                                       {f->RadioButton7, f->RadioButton8}};
    QString code;
    for (const auto& pair : pairs) {
        // Equal states mean that both buttons of the pair are on or both are off. Otherwise the
        // second button of the pair is the Yes: with RadioButton2, 4, 6 and 7 selected the code is
        // YYYN, since 7 is the first of the last pair.
        if (pair[0]->isChecked() == pair[1]->isChecked())
            code += '?';
        else
            code += pair[1]->isChecked() ? 'Y' : 'N';
    }
    return code;
}

// The four colours, bank background and text, report background and comments.
QStringList Colours(const ColourSet& c) {
    QStringList out;
    for (ColourNumber n : {c.bankBackground, c.bankText, c.reportBackground, c.reportText})
        out << QString::number(n);
    return out;
}

// Takes the controls in the field order of ColourSet: Panel1 and ColorBox1 are the bank's
// background and text, Panel3 and ColorBox2 the report's. The result can then be compared directly
// with the list made from the stored colours.
QStringList Colours(const TForm4* f) {
    return Colours(ColourSet{f->Panel1->Colour(), f->ColorBox1->Colour(), f->Panel3->Colour(),
                             f->ColorBox2->Colour()});
}

// Packs a colour with red in the lowest byte, then green, then blue. Pure red is 255, green is 256
// times 255 = 65280, and Rgb(0, 0, 128) is 128 times 65536 = 8388608. Swapping red and blue would
// give a different number, so the tests use colours that are not symmetrical.
ColourNumber Rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * static_cast<ColourNumber>(b);
}

// A settings file whose every value differs from the defaults.
SettingsRecord CustomSettings(const QString& bankPath) {
    // Starting from the defaults keeps every field not set below at a valid value. The ten
    // shortcut words are all different, so a word read from or written to the wrong place shows up
    // in a comparison. Callers that want no bank loaded pass "---" as the path.
    SettingsRecord r = SettingsRecord::Defaults();
    r.shortcuts = {{"his1", "her1", "he1", "she1", "him1", "her2", "lt1", "lt2", "gt1", "gt2"}};
    r.extraSpace = kExtraSpaceOn;
    r.jumpForward = true;
    r.singleSexGroup = true;
    r.bankPath = bankPath.toStdString();
    r.font.name = "Liberation Serif";
    r.font.size = 14;
    r.colours = {Rgb(255, 0, 0), Rgb(0, 0, 128), Rgb(0, 255, 0), Rgb(128, 0, 0)};
    // The font carries a colour of its own, kept equal to the report text colour. resetAnsweredYes
    // relies on this when it expects Rgb(128, 0, 0) to return together with the start-up font.
    r.font.colour = r.colours.reportText;
    return r;
}

// Call this before Start, which reads the file. The formatted text is copied byte for byte, with
// no conversion through QString, so words that are not UTF-8 reach the file unchanged.
void WriteSettingsFile(AppFixture& f, const SettingsRecord& r) {
    f.WriteFile(QStringLiteral("qbk.cfg"), QByteArray::fromStdString(FormatSettings(r)));
}

// The folder comes from a macro set by the build and is joined to the file name at compile time. A
// program started with this bank shows two tabs, as resetAnsweredYes checks before it resets.
QString TwoSectionBank() {
    return QStringLiteral(QUILLON_TEST_DATA "/two_sections.txt");
}

// Reads the palette role that a text view paints behind its text, so the tests see the colour
// applied to the widget and not only the number stored in the shared values.
QColor Background(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}
QColor TextColour(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}

// One real box, shown by `ask` and answered by `keys` once it is up.
struct BoxRun {
    bool answer = false;
    // Stays false when no box came up, when the box never became active and when the keys did not
    // close it. A test has to look at this before it believes `answer`, because a box closed by
    // force also gives false.
    bool closedByKeys = false;
    QString title;
    QString defaultButton;
    QStringList buttons;
    int width = 0;
};

// The call to ask() blocks inside the box's own event loop, so the script is queued beforehand
// with a zero timer and runs from within that loop. It notes what the box shows, presses the keys
// and makes sure the box is closed, after which ask() returns and its answer joins the record.
BoxRun RunBox(const std::function<bool()>& ask, const QKeySequence& keys) {
    BoxRun run;
    QTimer::singleShot(0, [&run, keys] {
        QMessageBox* box = nullptr;
        // The timer may fire before the box has become the active modal widget, so the script
        // polls for it. If no message box appears in time it leaves the record empty, and the
        // callers then fail on closedByKeys or on the empty title.
        if (!QTest::qWaitFor([&box] {
                return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            }))
            return;
        run.title = box->windowTitle();
        run.width = box->width();
        for (QAbstractButton* b : box->buttons()) {
            run.buttons << b->text();
            // Only push buttons can be the default, hence the cast. With no default button the
            // field stays empty and matches none of the expected captions.
            if (auto* p = qobject_cast<QPushButton*>(b); p && p->isDefault())
                run.defaultButton = p->text();
        }
        // Access keys answer only in the active window, as a real box is once it is up.
        box->activateWindow();
        // Closing the box by hand lets ask() return, so a window that never becomes active ends as
        // a failed check and not as a test that hangs. The same holds for the forced close after
        // the keys.
        if (!QTest::qWaitForWindowActive(box))
            return box->done(QDialog::Rejected);
        QTest::keySequence(box, keys);
        // An access key closes the box a moment after it is pressed, so the result is waited for
        // and not read at once. The box can still be asked whether it is visible, because ask()
        // cannot return before this callback does.
        run.closedByKeys = QTest::qWaitFor([box] { return !box->isVisible(); });
        if (!run.closedByKeys)
            box->done(QDialog::Rejected);
    });
    run.answer = ask();
    return run;
}

} // namespace

// QTest runs the slots in the order declared, and a slot ending in _data supplies the rows for the
// slot it is named after, which runs once per row. Tests of the program build a new AppFixture
// each time, so no settings or dialog state passes between rows. The tests of the real boxes and
// of the save dialog use QtUserPrompts directly, without a main window.
class TestDialogs : public QObject {
    Q_OBJECT
  private slots:
    void saveDialogKeepsATypedQuote();
    void windows_data();
    void windows();

    void shortcuts_data();
    void shortcuts();
    void keyLinesRefreshAfterCancelAndResetAll();
    void firstOpenedAfterResetAll_data();
    void firstOpenedAfterResetAll();
    void wordsNotInUtf8_data();
    void wordsNotInUtf8();
    void longKeyLinesReadWholeAsTooltip();
    void pastedTextStaysOneLine_data();
    void pastedTextStaysOneLine();

    void options_data();
    void options();
    void optionHelp_data();
    void optionHelp();

    void colourDefault();
    void swatchThenCancel();
    void colourListsOk();
    void colourNotInList_data();
    void colourNotInList();
    void defaultDropsTheCustomEntry();

    void font_data();
    void font();

    void resetAnsweredNo();
    void resetAnsweredYes();
    void resetTabMessage_data();
    void resetTabMessage();
    void resetAfterStartupErrorKeepsTheStartFont();

    void helpTabs();
    void helpPages_data();
    void helpPages();

    void aboutBox();
    void upgrade_data();
    void upgrade();
    void webLinks_data();
    void webLinks();

    void boxAnswers_data();
    void boxAnswers();
    void typingDoesNotAnswerAChoice();
    void boxShowsItsTitle_data();
    void boxShowsItsTitle();
};

// ---- All six windows ----

void TestDialogs::windows_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command"); // the menu item or button that opens it
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::newRow("shortcuts") << "Form2"
                               << "BitBtn10"
                               << "Change Shortcuts" << QSize(392, 378);
    QTest::newRow("about") << "Aboutbox"
                           << "MenuItem16"
                           << "About this Program" << QSize(320, 240);
    QTest::newRow("options") << "Form3"
                             << "MenuItem17"
                             << "Options" << QSize(320, 352);
    QTest::newRow("help") << "help"
                          << "MenuItem11"
                          << "Help" << QSize(416, 274);
    QTest::newRow("upgrade") << "update1"
                             << "MenuItem12"
                             << "Upgrade Information" << QSize(333, 271);
    QTest::newRow("colours") << "Form4"
                             << "MenuItem20"
                             << "Colour Changer" << QSize(320, 273);
}

void TestDialogs::windows() {
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    AppFixture f;
    TForm1& w = f.Start();
    // Gives the main window a known place and size before the dialog is opened. Its centre is then
    // (564, 406), the point the dialog's own centre is measured against.
    w.setGeometry(100, 80, 930, 654);
    QDialog* shown = nullptr;
    QPoint offset;
    // This script takes the bare QDialog because the rows open six different classes. It shows the
    // dialog itself, as the position is only meaningful once the window has been placed, and hides
    // it again before it returns 0 as the dialog's result.
    f.prompts.Push([&](QDialog* dialog) {
        shown = dialog;
        dialog->show();
        offset = dialog->geometry().center() - w.geometry().center();
        dialog->hide();
        return 0;
    });
    // The command column names either a menu action or a button. Actions are looked up first;
    // BitBtn10 is no action, so that row falls through to the click.
    if (auto* action = w.findChild<QAction*>(command))
        action->trigger();
    else
        Click(w.findChild<QAbstractButton*>(command));
    QVERIFY(f.prompts.AllAnswersUsed());
    QVERIFY(shown);
    // The allowance covers rounding when sizes are halved. manhattanLength adds the two distances
    // without their signs: an offset of (1, -2) counts 3 and passes, (3, 2) counts 5 and fails.
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    // The main window's own, found by its name.
    QCOMPARE(w.findChild<QDialog*>(name, Qt::FindDirectChildrenOnly), shown);
    QCOMPARE(shown->windowTitle(), title);
    QVERIFY(!shown->windowIcon().isNull());
    // The same size is expected as minimum and as maximum, which is what stops the user from
    // resizing the window.
    QCOMPARE(shown->minimumSize(), size);
    QCOMPARE(shown->maximumSize(), size);
}

// ---- Shortcut words ----

void TestDialogs::shortcuts_data() {
    // Steps: "yes", "no", "reset" choose; "type:N=text" types into EditN (empty text empties).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("keyLines");
    // This column and the two after it describe a second opening in the same run: what the boxes
    // and the choice show then, and the table once that opening is closed with OK. They differ
    // from the first result in the Cancel rows, because the dialog keeps what was typed although
    // the table does not take it.
    QTest::addColumn<QStringList>("boxesNext");
    QTest::addColumn<QString>("choiceNext");
    QTest::addColumn<QStringList>("tableAfterNextOk");

    const QStringList custom = {"his1", "her1", "he1", "she1", "him1",
                                "her2", "lt1",  "lt2", "gt1",  "gt2"};
    const QStringList customKeys = {"~ = his1 / her1", "^ = he1 / she1", "* = him1 / her2"};
    const QStringList defaults = {"his", "her", "he", "she", "him", "her", "<", "<", ">", ">"};
    // Each expected list is a copy of the custom words with only the touched boxes changed.
    // Indexes are one less than the box numbers in the steps: it[2] belongs to "type:3=it" and
    // emptied[5] to "type:6=".
    QStringList their = custom;
    their[0] = their[1] = "their";
    QStringList it = custom;
    it[2] = "it";
    QStringList emptied = custom;
    emptied[5] = "";

    QTest::newRow("untouched OK") << QStringList{} << true << custom << customKeys << custom << "No"
                                  << custom;
    // The boxes are disabled while No is selected, so the keys sent to box 1 are dropped and OK
    // writes back the words that were there.
    QTest::newRow("typing while No changes nothing")
        << QStringList{"type:1=zzz"} << true << custom << customKeys << custom << "No" << custom;
    QTest::newRow("their for both genders")
        << QStringList{"yes", "type:1=their", "type:2=their"} << true << their
        << QStringList{"~ = their / their", "^ = he1 / she1", "* = him1 / her2"} << their << "Yes"
        << their;
    // Going back to No only disables the boxes; it does not undo the typing. OK writes whatever
    // the boxes hold, whichever choice is selected.
    QTest::newRow("typed then No, OK writes them")
        << QStringList{"yes", "type:3=it", "no"} << true << it
        << QStringList{"~ = his1 / her1", "^ = it / she1", "* = him1 / her2"} << it << "No" << it;
    QTest::newRow("emptied box") << QStringList{"yes", "type:6="} << true << emptied
                                 << QStringList{"~ = his1 / her1", "^ = he1 / she1", "* = him1 / "}
                                 << emptied << "Yes" << emptied;
    // Cancel leaves the table and the key lines on the custom words, yet the boxes go on holding
    // the defaults. The next opening shows them with "Reset to Original" still selected, and a
    // plain OK then puts them in the table.
    QTest::newRow("reset to original then Cancel")
        << QStringList{"reset"} << false << custom << customKeys << defaults << "Reset to Original"
        << defaults;
    QTest::newRow("typed then Cancel") << QStringList{"yes", "type:1=their", "type:2=their"}
                                       << false << custom << customKeys << their << "Yes" << their;
    // These boxes hold words 7 to 10, which no key line shows, so the table changes while the key
    // lines stay as they were.
    QTest::newRow("rows four and five")
        << QStringList{"yes", "type:7=Mr", "type:8=Ms", "type:9=sir", "type:10=madam"} << true
        << QStringList{"his1", "her1", "he1", "she1", "him1", "her2", "Mr", "Ms", "sir", "madam"}
        << customKeys
        << QStringList{"his1", "her1", "he1", "she1", "him1", "her2", "Mr", "Ms", "sir", "madam"}
        << "Yes"
        << QStringList{"his1", "her1", "he1", "she1", "him1", "her2", "Mr", "Ms", "sir", "madam"};
}

// Opens the dialog twice in one run. The first opening plays the row's steps and ends with OK or
// Cancel; the second shows what the dialog remembered and presses OK, which tells text kept in the
// boxes apart from words written to the table.
void TestDialogs::shortcuts() {
    QFETCH(QStringList, steps);
    QFETCH(bool, ok);
    QFETCH(QStringList, table);
    QFETCH(QStringList, keyLines);
    QFETCH(QStringList, boxesNext);
    QFETCH(QString, choiceNext);
    QFETCH(QStringList, tableAfterNextOk);

    AppFixture f;
    WriteSettingsFile(f, CustomSettings(QStringLiteral("---")));
    TForm1& w = f.Start();

    // The script runs while the dialog is open, inside the later click on BitBtn10. A failed
    // QCOMPARE in it returns from the lambda only: the buttons after it are not pressed, and the
    // rest of the test still runs.
    f.prompts.Push(Modal<TForm2>([&](TForm2* d) {
        QCOMPARE(Boxes(d), Words(w.Values().shortcuts));
        QCOMPARE(Choice(d), QStringLiteral("No"));
        for (const QString& step : steps) {
            if (step == "yes")
                Click(d->RadioButton2);
            else if (step == "no")
                Click(d->RadioButton1);
            else if (step == "reset")
                Click(d->RadioButton3);
            else {
                // Splits at the first '='. In "type:10=madam" it stands at index 7, so mid(5, 2)
                // gives "10", the box is Edits[9], and the text starts at index 8. In "type:6="
                // nothing follows the sign, so Type gets an empty string and clears the box.
                const int eq = step.indexOf('=');
                const int box = step.mid(5, eq - 5).toInt();
                Type(d->Edits[box - 1], step.mid(eq + 1));
            }
        }
        // Only Yes opens the boxes for typing. "Reset to Original" fills them but leaves them
        // disabled, just as No does.
        const bool enabled = Choice(d) == "Yes";
        for (const QLineEdit* e : d->Edits)
            QCOMPARE(e->isEnabled(), enabled);
        // In this dialog BitBtn3 is OK and BitBtn2 is Cancel. The numbers do not carry over: the
        // options and colours dialogs have OK on BitBtn1, and BitBtn3 of the colours dialog
        // restores the defaults.
        Click(ok ? static_cast<QAbstractButton*>(d->BitBtn3) : d->BitBtn2);
    }));
    Click(w.Student->BitBtn10);
    QCOMPARE(Words(w.Values().shortcuts), table);
    QCOMPARE(KeyLines(w), keyLines);

    f.prompts.Push(Modal<TForm2>([&](TForm2* d) {
        QCOMPARE(Boxes(d), boxesNext);
        QCOMPARE(Choice(d), choiceNext);
        Click(d->BitBtn3);
    }));
    Click(w.Student->BitBtn10);
    QCOMPARE(Words(w.Values().shortcuts), tableAfterNextOk);
    QVERIFY(f.prompts.AllAnswersUsed());
}

// The words live in three places that can disagree: the shared table, the key lines on the student
// panel, and the boxes of the dialog. Reset All changes the first, closing the dialog by either
// button brings the second in line with the table, and only OK copies the third into the table.
void TestDialogs::keyLinesRefreshAfterCancelAndResetAll() {
    AppFixture f;
    WriteSettingsFile(f, CustomSettings(QStringLiteral("---")));
    TForm1& w = f.Start();
    const QStringList customKeys = {"~ = his1 / her1", "^ = he1 / she1", "* = him1 / her2"};

    // Reset All puts the default words in the table but leaves the key lines and the boxes.
    f.prompts.Push(true);
    // MenuItem22 is Reset All. The answer true pushed before it goes to the question the command
    // asks first.
    w.MenuItem22->trigger();
    QCOMPARE(w.Values().shortcuts, ShortcutTable::Defaults());
    QCOMPARE(KeyLines(w), customKeys);

    // Cancel still refreshes the key lines, from the table as it now stands.
    f.prompts.Push(Modal<TForm2>([](TForm2* d) { Click(d->BitBtn2); }));
    Click(w.Student->BitBtn10);
    QCOMPARE(KeyLines(w), (QStringList{"~ = his / her", "^ = he / she", "* = him / her"}));

    // The boxes still hold the words from before the reset, and OK writes them back.
    f.prompts.Push(Modal<TForm2>([](TForm2* d) {
        QCOMPARE(d->Edits[0]->text(), QStringLiteral("his1"));
        Click(d->BitBtn3);
    }));
    Click(w.Student->BitBtn10);
    QCOMPARE(w.Values().shortcuts.words[0], std::string("his1"));
    QCOMPARE(KeyLines(w), customKeys);
}

void TestDialogs::firstOpenedAfterResetAll_data() {
    QTest::addColumn<QString>("command"); // the menu item or button that opens the dialog
    QTest::newRow("shortcuts") << "BitBtn10";
    QTest::newRow("options") << "MenuItem17";
    QTest::newRow("colours") << "MenuItem20";
}

// The dialogs take their contents at start-up and not at their first opening. Each row makes the
// reset the very first action, so a dialog that read the shared values only when opened would show
// the defaults and fail.
void TestDialogs::firstOpenedAfterResetAll() {
    QFETCH(QString, command);
    AppFixture f;
    WriteSettingsFile(f, CustomSettings(QStringLiteral("---")));
    TForm1& w = f.Start();
    // This has to be a copy. Values() gives access to the live values, which the reset is about to
    // change.
    const SharedValues atStart = w.Values();
    f.prompts.Push(true);
    w.MenuItem22->trigger();
    // These three checks guard the test itself: if the reset changed nothing, the dialogs would
    // show the start-up values in any case and the final comparison would prove nothing.
    QVERIFY(w.Values().shortcuts != atStart.shortcuts);
    QVERIFY(w.Values().colours != atStart.colours);
    QVERIFY(OptionsCode(w.Values().options) != OptionsCode(atStart.options));

    // Opened for the first time after the reset, each still shows what start-up read.
    QStringList shown, expected;
    // One script serves all three rows. The casts find out which dialog was opened, and the
    // expected list is built from the start-up copy in the same form as the shown one.
    f.prompts.Push([&](QDialog* d) {
        if (auto* shortcuts = qobject_cast<TForm2*>(d)) {
            shown = Boxes(shortcuts);
            expected = Words(atStart.shortcuts);
        } else if (auto* options = qobject_cast<TForm3*>(d)) {
            shown = QStringList{ShownCode(options)};
            expected = QStringList{OptionsCode(atStart.options)};
        } else if (auto* colours = qobject_cast<TForm4*>(d)) {
            shown = Colours(colours);
            expected = Colours(atStart.colours);
        }
        return int(QDialog::Rejected);
    });
    if (auto* action = w.findChild<QAction*>(command))
        action->trigger();
    else
        Click(w.findChild<QAbstractButton*>(command));
    QVERIFY(f.prompts.AllAnswersUsed());
    // If none of the casts matched, both lists would be empty and compare equal, so an empty
    // expectation has to fail first.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(shown, expected);
}

void TestDialogs::wordsNotInUtf8_data() {
    QTest::addColumn<QString>("typed"); // into box 2; empty types nothing
    QTest::addColumn<QByteArray>("secondWord");
    QTest::addColumn<QString>("keyLine");
    // The e with an acute accent is the single byte E9 in Windows-1252 and the pair C3 A9 in
    // UTF-8. An untouched box must give back the one byte it was read from; a retyped one is
    // stored as UTF-8.
    QTest::newRow("untouched OK") << QString() << QByteArray("h\xe9r")
                                  << QString::fromUtf8("~ = \u201chis\u201d / h\u00e9r");
    QTest::newRow("retyped box") << QString::fromUtf8("h\u00e9rs") << QByteArray("h\xc3\xa9rs")
                                 << QString::fromUtf8("~ = \u201chis\u201d / h\u00e9rs");
}

// A word that is not valid UTF-8 is shown decoded but must not be rewritten merely because the
// user pressed OK. In the second row the table ends up mixed: the first word keeps its
// Windows-1252 quotes while the second, retyped, is UTF-8.
void TestDialogs::wordsNotInUtf8() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, secondWord);
    QFETCH(QString, keyLine);
    AppFixture f;
    SettingsRecord r = SettingsRecord::Defaults();
    // Windows-1252 words, as an older settings file may hold them.
    r.shortcuts.words[0] = "\x93his\x94";
    r.shortcuts.words[1] = "h\xe9r";
    WriteSettingsFile(f, r);
    TForm1& w = f.Start();
    QStringList shown;
    f.prompts.Push(Modal<TForm2>([&](TForm2* d) {
        shown = Boxes(d).mid(0, 2);
        if (!typed.isEmpty()) {
            Click(d->RadioButton2);
            // As typed; key clicks carry only ASCII.
            d->Edits[1]->selectAll();
            d->Edits[1]->insert(typed);
        }
        Click(d->BitBtn3);
    }));
    Click(w.Student->BitBtn10);
    // The comparison is on bytes because Words() would decode them as UTF-8 and lose exactly the
    // difference being tested. The third word is checked as well, to show that its neighbours were
    // left alone.
    QCOMPARE(QByteArray::fromStdString(w.Values().shortcuts.words[0]), QByteArray("\x93his\x94"));
    QCOMPARE(QByteArray::fromStdString(w.Values().shortcuts.words[1]), secondWord);
    QCOMPARE(w.Values().shortcuts.words[2], std::string("he"));
    // Checks the display side: the bytes 93 and 94 appear as curly quotes and E9 as the accented
    // letter, in the boxes and below in the key line.
    QCOMPARE(shown,
             (QStringList{QString::fromUtf8("\u201chis\u201d"), QString::fromUtf8("h\u00e9r")}));
    QCOMPARE(w.Student->Label7->text(), keyLine);
}

void TestDialogs::longKeyLinesReadWholeAsTooltip() {
    AppFixture f;
    SettingsRecord r = SettingsRecord::Defaults();
    r.shortcuts.words[0] = "his or her own, as the pupil prefers";
    r.shortcuts.words[1] = "<b>hers</b> & theirs together";
    WriteSettingsFile(f, r);
    TForm1& w = f.Start();
    const QString line = "~ = his or her own, as the pupil prefers / <b>hers</b> & theirs together";
    QCOMPARE(w.Student->Label7->text(), line);
    // A tooltip may be read as rich text, where <b> would vanish and & could start an entity.
    // Rendering it through a document gives the text a user would read, and that must equal the
    // line with its markup characters intact.
    QTextDocument tip;
    tip.setHtml(w.Student->Label7->toolTip());
    QCOMPARE(tip.toPlainText(), line);
    QVERIFY(w.Student->Label8->toolTip().isEmpty()); // a line that fits needs none

    // The tooltip follows the words the dialog writes.
    f.prompts.Push(Modal<TForm2>([](TForm2* d) {
        // RadioButton3 puts the short default words in the boxes and OK writes them. The new line
        // fits its label, so the tooltip left from the long one has to be removed.
        Click(d->RadioButton3);
        Click(d->BitBtn3);
    }));
    Click(w.Student->BitBtn10);
    QCOMPARE(w.Student->Label7->text(), QString("~ = his / her"));
    QVERIFY(w.Student->Label7->toolTip().isEmpty());
}

// ---- Options ----

void TestDialogs::pastedTextStaysOneLine_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    // A carriage return followed by a line feed counts as one break and gives one space, not two.
    // In the two-line row the lone carriage return and the final pair each give one: "one two ".
    QTest::newRow("word copied with its line break") << QString("her\r\n") << QString("her ");
    QTest::newRow("line feed") << QString("her\n") << QString("her ");
    QTest::newRow("two lines") << QString("one\rtwo\r\n") << QString("one two ");
    QTest::newRow("paragraph separator") << QString("a\u2029b") << QString("a b");
    // The literal is cut in two because a hex escape takes in every hex digit that follows: in one
    // piece, the e of "er" would become part of the number.
    QTest::newRow("ctrl-z") << QString("h\x1A"
                                       "er")
                            << QString("her");
    // The tab, the two ASCII control characters and U+0085 disappear without leaving a space,
    // unlike the line breaks and the paragraph separator in the rows above.
    QTest::newRow("other controls") << QString("\th\x01"
                                               "e\x7F"
                                               "r\u0085")
                                    << QString("her");
    QTest::newRow("plain word") << QString("their") << QString("their");
}

// A single-line box takes a pasted line break as a space and drops other control characters,
// so the words keep the settings file at 25 lines and the name keeps the log's entries whole.
void TestDialogs::pastedTextStaysOneLine() {
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    AppFixture f;
    TForm1& w = f.Start();
    // Goes through the clipboard and Ctrl+V, so that the box's own handling of pasted text is what
    // gets tested. The box has to be enabled to take the key, which is why the dialog script below
    // selects Yes first.
    auto paste = [&](QLineEdit* box) {
        QApplication::clipboard()->setText(pasted);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };

    paste(w.Student->Edit1);
    QCOMPARE(w.Student->Edit1->text(), kept);

    QString shown;
    f.prompts.Push(Modal<TForm2>([&](TForm2* d) {
        Click(d->RadioButton2);
        paste(d->Edits[1]);
        shown = d->Edits[1]->text();
        Click(d->BitBtn3);
    }));
    Click(w.Student->BitBtn10);
    QCOMPARE(shown, kept);
    QCOMPARE(QString::fromStdString(w.Values().shortcuts.words[1]), kept);
    QCOMPARE(w.Student->Label7->text(), "~ = his / " + kept);

    // Closing the main window writes the settings file, so the file can be read only after this.
    w.close();
    const QList<QByteArray> lines = AppFixture::ReadFile(f.SettingsPath()).split('\n');
    // Every line ends in a carriage return and a line feed. Splitting at the line feed gives the
    // 25 lines, each still with its carriage return, and an empty last piece. A line break that
    // slipped through in a word would raise the count.
    QCOMPARE(lines.size(), 26); // 25 lines and nothing after the last line end
    // The ten words come first in the file, one to a line, so index 1 is the second word, the one
    // pasted into Edits[1].
    QCOMPARE(lines[1], kept.toUtf8() + "\r");
}

void TestDialogs::options_data() {
    QTest::addColumn<bool>("restoredOn"); // settings with the three stored options on
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shownNext");
    QTest::addColumn<QString>("afterNextOk");

    // The codes use the letters of OptionsCode. With no settings file only the last option,
    // confirm clear, is on.
    QTest::newRow("first run, untouched OK") << false << QStringList{} << true << "NNNY"
                                             << "NNNY"
                                             << "NNNY"
                                             << "NNNY";
    QTest::newRow("restored on, untouched OK") << true << QStringList{} << true << "YYYY"
                                               << "YYYY"
                                               << "YYYY"
                                               << "YYYY";
    // Cancel leaves the stored options at NNNY, but the buttons stay as they were clicked. The
    // next opening shows NNYY, and OK then stores it.
    QTest::newRow("extra space Yes then Cancel")
        << false << QStringList{"RadioButton6"} << false << "NNNY"
        << "NNNY"
        << "NNYY"
        << "NNYY";
    // RadioButton7 is the No of the last pair, so this row turns the first three options on and
    // confirm clear off.
    QTest::newRow("every option changed")
        << false << QStringList{"RadioButton2", "RadioButton4", "RadioButton6", "RadioButton7"}
        << true << "NNNY"
        << "YYYN"
        << "YYYN"
        << "YYYN";
    // Confirm clear is not among the options restored from the file and is not clicked here, so it
    // keeps its starting Y through every step.
    QTest::newRow("restored on, turned off")
        << true << QStringList{"RadioButton1", "RadioButton3", "RadioButton5"} << true << "YYYY"
        << "NNNY"
        << "NNNY"
        << "NNNY";
}

// Follows the pattern of the shortcuts test: one opening that clicks and ends with OK or Cancel,
// then another that shows what the buttons remembered and ends with OK. The stored options are
// compared after each.
void TestDialogs::options() {
    QFETCH(bool, restoredOn);
    QFETCH(QStringList, clicks);
    QFETCH(bool, ok);
    QFETCH(QString, shown);
    QFETCH(QString, after);
    QFETCH(QString, shownNext);
    QFETCH(QString, afterNextOk);

    AppFixture f;
    if (restoredOn)
        WriteSettingsFile(f, CustomSettings(QStringLiteral("---")));
    TForm1& w = f.Start();

    f.prompts.Push(Modal<TForm3>([&](TForm3* d) {
        QCOMPARE(ShownCode(d), shown);
        for (const QString& name : clicks)
            Click(d->findChild<QRadioButton*>(name));
        Click(ok ? static_cast<QAbstractButton*>(d->BitBtn1) : d->BitBtn2);
    }));
    w.MenuItem17->trigger();
    QCOMPARE(OptionsCode(w.Values().options), after);

    f.prompts.Push(Modal<TForm3>([&](TForm3* d) {
        QCOMPARE(ShownCode(d), shownNext);
        Click(d->BitBtn1);
    }));
    w.MenuItem17->trigger();
    QCOMPARE(OptionsCode(w.Values().options), afterNextOk);
    QVERIFY(f.prompts.AllAnswersUsed());
}

void TestDialogs::optionHelp_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("single sex group")
        << 1
        << "If you have a single sex class or group, then the program will preserve the gender "
           "selected when you press the Clear button.";
    QTest::newRow("jump forward") << 2 << "If selected, the program will jump to the next tab.";
    QTest::newRow("extra space")
        << 3
        << "When writing the report, the program puts in 1 space after the full stop. If you "
           "select this option, the program will put 2 spaces after the full stop.";
    QTest::newRow("confirm clear")
        << 4
        << "The program will confirm that you want to clear (delete) the report you have "
           "created. Select No and it will clear it without confirmation.";
}

// A help button must explain its option and do nothing else. Selecting a button first leaves a
// change pending, so the test can tell whether the help text disturbs the selection, stores it
// early or closes the dialog.
void TestDialogs::optionHelp() {
    QFETCH(int, button);
    QFETCH(QString, text);
    AppFixture f;
    TForm1& w = f.Start();
    f.prompts.Push(Modal<TForm3>([&](TForm3* d) {
        Click(d->RadioButton2);
        Click(d->SpeedButtons[button - 1]);
        // The whole list is compared, so exactly one information box must have come up, the one
        // for the button pressed. After it the dialog still shows YNNY while the stored options
        // read NNNY.
        QCOMPARE(f.prompts.Texts("information"), QStringList{text});
        QCOMPARE(ShownCode(d), QStringLiteral("YNNY"));
        QCOMPARE(OptionsCode(w.Values().options), QStringLiteral("NNNY"));
        QVERIFY(d->isVisible());
        Click(d->BitBtn2);
    }));
    w.MenuItem17->trigger();
    QCOMPARE(OptionsCode(w.Values().options), QStringLiteral("NNNY"));
}

// ---- Colours ----

void TestDialogs::colourDefault() {
    AppFixture f;
    WriteSettingsFile(f, CustomSettings(QStringLiteral("---")));
    TForm1& w = f.Start();
    QCOMPARE(Background(w.Report->Memo1), QColor(0, 255, 0));

    f.prompts.Push(Modal<TForm4>([](TForm4* d) {
        QCOMPARE(d->Panel1->Colour(), Rgb(255, 0, 0));
        QCOMPARE(d->ColorBox1->currentText(), QStringLiteral("Navy"));
        // Unlike the reset choice of the shortcuts dialog, this button applies the default colours
        // and closes the dialog at once, with no OK needed.
        Click(d->BitBtn3);
        QVERIFY(!d->isVisible());
    }));
    w.MenuItem20->trigger();
    QVERIFY(w.Values().colours == ColourSet{});
    QCOMPARE(Background(w.Report->Memo1), QColor(187, 255, 255));
    QCOMPARE(TextColour(w.Report->Memo1), QColor(Qt::black));
    QCOMPARE(Background(w.Sections->SynEdit(0)), QColor(Qt::white));
    QCOMPARE(TextColour(w.Sections->SynEdit(14)), QColor(Qt::black));

    f.prompts.Push(Modal<TForm4>([](TForm4* d) {
        // The dialog's own controls must have gone back to the defaults too. If they still held
        // the old colours, an OK on this opening would bring those back.
        QCOMPARE(d->Panel1->Colour(), kWhite);
        QCOMPARE(d->ColorBox1->currentText(), QStringLiteral("Black"));
        QCOMPARE(d->Panel3->Colour(), kPaleCyan);
        QCOMPARE(d->ColorBox2->currentText(), QStringLiteral("Black"));
        Click(d->BitBtn2);
    }));
    w.MenuItem20->trigger();
    QVERIFY(w.Values().colours == ColourSet{});
}

void TestDialogs::swatchThenCancel() {
    AppFixture f;
    TForm1& w = f.Start();

    f.prompts.Push(Modal<TForm4>([&](TForm4* d) {
        // Clicking the swatch opens the colour picker inside the dialog that is already open, so
        // the picker's answer is pushed from within the script, just before the click.
        f.prompts.Push(QColor(Qt::red));
        QTest::mouseClick(d->Panel1, Qt::LeftButton);
        // The picker opens at black the first time, whatever the swatch shows.
        QCOMPARE(f.prompts.lastInitialColour, QColor(Qt::black));
        // The chosen colour shows in the swatch at once, but neither the shared values nor the
        // views change before OK. After Cancel the swatch goes on showing it, as the second
        // opening confirms.
        QCOMPARE(d->Panel1->Colour(), Rgb(255, 0, 0));
        Click(d->BitBtn2);
    }));
    w.MenuItem20->trigger();
    QCOMPARE(w.Values().colours.bankBackground, kWhite);
    QCOMPARE(Background(w.Sections->SynEdit(0)), QColor(Qt::white));

    f.prompts.Push(Modal<TForm4>([&](TForm4* d) {
        QCOMPARE(d->Panel1->Colour(), Rgb(255, 0, 0));
        // A cancelled picker changes nothing; it opened where it was last confirmed.
        f.prompts.Push(QColor());
        QTest::mouseClick(d->Panel1, Qt::LeftButton);
        QCOMPARE(f.prompts.lastInitialColour, QColor(Qt::red));
        QCOMPARE(d->Panel1->Colour(), Rgb(255, 0, 0));
        // The other swatch has its own picker, still at black.
        f.prompts.Push(QColor(10, 20, 30));
        QTest::mouseClick(d->Panel3, Qt::LeftButton);
        QCOMPARE(f.prompts.lastInitialColour, QColor(Qt::black));
        // OK takes everything the swatches hold: the red chosen before the earlier Cancel and the
        // colour just picked for the report are applied together, in the values and in the views.
        Click(d->BitBtn1);
    }));
    w.MenuItem20->trigger();
    QCOMPARE(w.Values().colours.bankBackground, Rgb(255, 0, 0));
    QCOMPARE(w.Values().colours.reportBackground, Rgb(10, 20, 30));
    QCOMPARE(Background(w.Sections->SynEdit(0)), QColor(Qt::red));
    QCOMPARE(Background(w.Report->Memo1), QColor(10, 20, 30));
    QVERIFY(f.prompts.AllAnswersUsed());
}

void TestDialogs::colourListsOk() {
    AppFixture f;
    TForm1& w = f.Start();
    f.prompts.Push(Modal<TForm4>([](TForm4* d) {
        QCOMPARE(d->ColorBox1->count(), 20);
        // Looks the colour up by its name, so the test does not depend on the order of the list.
        // The values checked afterwards tie each name to its number: Navy is Rgb(0, 0, 128) and
        // Money Green is Rgb(192, 220, 192).
        d->ColorBox1->setCurrentIndex(d->ColorBox1->findText("Navy"));
        d->ColorBox2->setCurrentIndex(d->ColorBox2->findText("Money Green"));
        Click(d->BitBtn1);
    }));
    w.MenuItem20->trigger();
    QCOMPARE(w.Values().colours.bankText, Rgb(0, 0, 128));
    QCOMPARE(w.Values().colours.reportText, Rgb(192, 220, 192));
    QCOMPARE(TextColour(w.Sections->SynEdit(3)), QColor(0, 0, 128));
    QCOMPARE(TextColour(w.Report->Memo1), QColor(192, 220, 192));
}

void TestDialogs::colourNotInList_data() {
    QTest::addColumn<qlonglong>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("entries");
    QTest::newRow("named colour") << qlonglong(Rgb(166, 202, 240)) << "Sky Blue" << 20;
    // A stored colour with no name in the list is shown through one extra entry, so the count goes
    // from 20 to 21. A colour that has a name selects that entry, and the list stays at 20.
    QTest::newRow("unnamed colour") << qlonglong(Rgb(1, 2, 3)) << "Custom" << 21;
    // The largest number three colour bytes can make is 16777215, and this one is greater. It must
    // come back from OK whole, not cut down to its low 24 bits.
    QTest::newRow("beyond 24 bits") << qlonglong(536870912) << "Custom" << 21;
}

void TestDialogs::colourNotInList() {
    QFETCH(qlonglong, stored);
    QFETCH(QString, shown);
    QFETCH(int, entries);
    AppFixture f;
    SettingsRecord r = SettingsRecord::Defaults();
    r.colours.bankText = stored;
    r.colours.reportText = stored;
    WriteSettingsFile(f, r);
    TForm1& w = f.Start();
    f.prompts.Push(Modal<TForm4>([&](TForm4* d) {
        // Both lists are given the same stored number, so each is checked by itself. Only the
        // second is moved away and back afterwards; the first goes through OK untouched.
        for (const ColourList* list : {d->ColorBox1, d->ColorBox2}) {
            QCOMPARE(list->currentText(), shown);
            QCOMPARE(list->count(), entries);
        }
        // Leaving the list and coming back to the stored colour keeps it.
        d->ColorBox2->setCurrentIndex(0);
        d->ColorBox2->setCurrentIndex(d->ColorBox2->findText(shown));
        Click(d->BitBtn1);
    }));
    w.MenuItem20->trigger();
    QCOMPARE(qlonglong(w.Values().colours.bankText), stored);
    QCOMPARE(qlonglong(w.Values().colours.reportText), stored);
}

void TestDialogs::defaultDropsTheCustomEntry() {
    AppFixture f;
    SettingsRecord r = SettingsRecord::Defaults();
    r.colours.bankText = Rgb(1, 2, 3);
    WriteSettingsFile(f, r);
    TForm1& w = f.Start();
    f.prompts.Push(Modal<TForm4>([](TForm4* d) {
        QCOMPARE(d->ColorBox1->count(), 21);
        Click(d->BitBtn3);
    }));
    w.MenuItem20->trigger();
    f.prompts.Push(Modal<TForm4>([](TForm4* d) {
        // The old colour is no longer offered, so it cannot come back by mistake.
        QCOMPARE(d->ColorBox1->currentText(), QStringLiteral("Black"));
        QCOMPARE(d->ColorBox1->count(), 20);
        QCOMPARE(d->ColorBox1->findText(QStringLiteral("Custom")), -1);
        // Taking the last entry checks that removing the extra one left names and colours in step.
        // A leftover colour behind the list would give some other number than Rgb(160, 160, 164).
        d->ColorBox1->setCurrentIndex(d->ColorBox1->count() - 1);
        Click(d->BitBtn1);
    }));
    w.MenuItem20->trigger();
    QCOMPARE(w.Values().colours.bankText, Rgb(160, 160, 164)); // the last named colour
}

// ---- Font ----

void TestDialogs::font_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("changed");
    QTest::newRow("confirmed") << "chosen" << true;
    QTest::newRow("confirmed unchanged") << "offered" << false;
    QTest::newRow("cancelled") << "cancel" << false;
}

void TestDialogs::font() {
    QFETCH(QString, answer);
    QFETCH(bool, changed);
    AppFixture f;
    TForm1& w = f.Start();
    w.Report->Memo1->setPlainText(QStringLiteral("First line.\nSecond line."));
    const QFont before = w.Report->Memo1->font();
    const QColor textBefore = TextColour(w.Report->Memo1);
    // The stored "arial" is shown in another family here; the dialog opens on that one.
    const QFontInfo shown(before);
    QCOMPARE(before.family(), QStringLiteral("arial"));
    // The test needs a machine where "arial" is replaced by another family. Without that
    // difference it could not tell the stored name from the family shown, so it stops at this
    // point.
    QVERIFY2(shown.family() != before.family(), qPrintable(shown.family()));

    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(20);
    chosen.setItalic(true);
    // Builds the very font the dialog opens on, to answer with no change made. That family is the
    // replacement and not the stored name, so accepting it blindly would quietly overwrite
    // "arial".
    QFont offered(shown.family());
    offered.setPointSize(shown.pointSize());
    // A font with no family at all is the script's way of cancelling the dialog.
    QFont cancel;
    cancel.setFamilies({});
    f.prompts.Push(answer == "chosen" ? chosen : answer == "offered" ? offered : cancel);
    w.MenuItem2->trigger();

    QCOMPARE(f.prompts.lastInitialFont.family(), shown.family());
    QCOMPARE(f.prompts.lastInitialFont.pointSize(), shown.pointSize());
    QCOMPARE(f.prompts.lastInitialFont.pointSize(), 10);
    QCOMPARE(f.prompts.lastInitialFont.bold(), before.bold());
    const QFont after = w.Report->Memo1->font();
    if (!changed) // the stored name stays too
        QCOMPARE(after, before);
    QCOMPARE(after.family(), changed ? chosen.family() : before.family());
    QCOMPARE(after.pointSize(), changed ? 20 : before.pointSize());
    QCOMPARE(after.italic(), changed);
    // The whole report takes the font at once, and its colour stays.
    QCOMPARE(QFontInfo(w.Report->Memo1->document()->defaultFont()).italic(), changed);
    QCOMPARE(TextColour(w.Report->Memo1), textBefore);
    // The font command belongs to the report alone; the bank's views must not take the chosen
    // family.
    QVERIFY(w.Sections->SynEdit(0)->font().family() != chosen.family());
}

// ---- Reset All ----

void TestDialogs::resetAnsweredNo() {
    AppFixture f;
    WriteSettingsFile(f, CustomSettings(TwoSectionBank()));
    TForm1& w = f.Start();
    w.Student->Edit1->setText(QStringLiteral("Sam"));
    w.Student->SetGender(Gender::Male);
    w.Report->Memo1->setPlainText(QStringLiteral("Sam works hard."));
    // Taken by value, so it still holds the old state when it is compared with the live values
    // after the command.
    const SharedValues before = w.Values();
    const QFont fontBefore = w.Report->Memo1->font();
    const QStringList captions = w.Sections->TabControl1->Captions();
    const QStringList firstView = w.Sections->SynEdit(0)->Lines();

    f.prompts.Push(false);
    w.MenuItem22->trigger();

    QCOMPARE(f.prompts.ShownList().last().kind, QStringLiteral("question"));
    QCOMPARE(f.prompts.ShownList().last().text,
             QStringLiteral("This will reset all defaults back to their original state, clear all "
                            "comments etc, so are you sure?"));
    const SharedValues& after = w.Values();
    QCOMPARE(after.shortcuts, before.shortcuts);
    QCOMPARE(OptionsCode(after.options), OptionsCode(before.options));
    QVERIFY(after.colours == before.colours);
    QCOMPARE(after.lastBankPath, before.lastBankPath);
    QCOMPARE(w.Report->Memo1->toPlainText(), QStringLiteral("Sam works hard."));
    QCOMPARE(w.Report->Memo1->font(), fontBefore);
    QCOMPARE(w.Sections->TabControl1->Captions(), captions);
    QCOMPARE(w.Student->Edit1->text(), QStringLiteral("Sam"));
    QCOMPARE(w.Student->CurrentGender(), Gender::Male);
    QCOMPARE(w.Sections->SynEdit(0)->Lines(), firstView);
}

// Walks through everything Reset All touches and everything it leaves alone: the confirm clear
// option, the sections saved from the bank and the key lines survive, while the words, the
// colours, the bank path, the student, the report and the tabs go.
void TestDialogs::resetAnsweredYes() {
    AppFixture f;
    WriteSettingsFile(f, CustomSettings(TwoSectionBank()));
    TForm1& w = f.Start();
    QCOMPARE(w.Sections->TabControl1->Count(), 2);
    // Set directly in the live values, so that the reset has a non-default setting to leave alone
    // and the Clear near the end runs without a confirmation to answer.
    w.Values().options.confirmClear = false;
    w.Student->Edit1->setText(QStringLiteral("Sam"));
    w.Student->SetGender(Gender::Female);
    w.Report->Memo1->setPlainText(QStringLiteral("Sam works hard."));
    // A font chosen during the run goes; the one the program started with comes back.
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(22);
    f.prompts.Push(chosen);
    w.MenuItem2->trigger();
    QCOMPARE(w.Report->Memo1->font().pointSize(), 22);
    const std::array<QString, kMaxSections> saved = w.Sections->SavedSections;
    const QStringList keysBefore = KeyLines(w);
    // Forgets the prompts shown so far, so that the check for messages further down sees only
    // those of the reset.
    f.prompts.ClearShown();

    f.prompts.Push(true);
    w.MenuItem22->trigger();

    const SharedValues& v = w.Values();
    QCOMPARE(v.shortcuts, ShortcutTable::Defaults());
    QCOMPARE(v.options.extraSpace, std::string(" "));
    QVERIFY(!v.options.jumpForward);
    QVERIFY(!v.options.singleSexGroup);
    QVERIFY(!v.options.confirmClear); // not one of the reset values
    QVERIFY(v.colours == ColourSet{});
    QCOMPARE(v.lastBankPath, std::string("---"));
    QCOMPARE(w.Report->Memo1->toPlainText(), QString());
    QCOMPARE(w.Sections->TabControl1->Count(), 0);
    QCOMPARE(w.Student->Edit1->text(), QString());
    QCOMPARE(w.Student->CurrentGender(), Gender::None);
    QCOMPARE(w.Sections->SynEdit(0)->Lines(),
             SectionArea::StartText().split(QStringLiteral("\r\n")));
    QVERIFY(w.Sections->SynEdit(0)->isVisibleTo(&w));
    // After the reset the start text sits in the first view, and all the other views are hidden.
    for (int k = 1; k < kMaxSections; ++k)
        QVERIFY(!w.Sections->SynEdit(k)->isVisibleTo(&w));
    QCOMPARE(w.Report->Memo1->font().family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(w.Report->Memo1->font().pointSize(), 14);
    QCOMPARE(Background(w.Report->Memo1), QColor(187, 255, 255));
    QCOMPARE(Background(w.Sections->SynEdit(0)), QColor(Qt::white));
    QCOMPARE(TextColour(w.Sections->SynEdit(0)), QColor(Qt::black));
    // The start-up font comes back after the colours, its colour with it: the report comments
    // colour in force at start-up, until the next Colours command.
    QCOMPARE(TextColour(w.Report->Memo1), QColor(128, 0, 0));
    QVERIFY(w.Sections->SavedSections == saved);
    QCOMPARE(KeyLines(w), keysBefore);
    QCOMPARE(f.prompts.Texts("message"), QStringList{});

    // Clear fills the views again from the bank loaded before the reset.
    w.Report->BitBtn1->click();
    // The reset emptied the views but not SavedSections, which is where Clear takes their text
    // from. The old bank therefore returns to the views even though its path is gone from the
    // values.
    QCOMPARE(w.Sections->SynEdit(0)->Text(), saved[0]);

    // The settings file written at exit names no bank.
    w.close();
    const QList<QByteArray> lines = AppFixture::ReadFile(f.SettingsPath()).split('\n');
    // Index 13 is the fourteenth line, the bank path, with the carriage return left by the split.
    // value() gives an empty array when the file is too short, so the comparison fails without
    // reading past the end.
    QCOMPARE(lines.value(13), QByteArray("---\r"));
}

void TestDialogs::resetTabMessage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("gender");
    QTest::addColumn<QStringList>("messages");
    // Expected whenever the name or the gender is missing before the reset. With both present the
    // list is empty, so no message at all may appear, although the reset itself then blanks both
    // fields.
    const QStringList required{"Name and gender are both required"};
    QTest::newRow("no name, no gender") << QString() << int(Gender::None) << required;
    QTest::newRow("name only") << "Sam" << int(Gender::None) << required;
    QTest::newRow("gender only") << QString() << int(Gender::Male) << required;
    QTest::newRow("name and gender") << "Sam" << int(Gender::Male) << QStringList{};
}

void TestDialogs::resetTabMessage() {
    QFETCH(QString, name);
    QFETCH(int, gender);
    QFETCH(QStringList, messages);
    AppFixture f;
    WriteSettingsFile(f, CustomSettings(TwoSectionBank()));
    TForm1& w = f.Start();
    QCOMPARE(w.Sections->TabIndex(), 0);
    w.Student->Edit1->setText(name);
    w.Student->SetGender(static_cast<Gender>(gender));
    // Drops whatever was shown during start-up, so the messages compared below come from the reset
    // alone.
    f.prompts.ClearShown();

    f.prompts.Push(true);
    w.MenuItem22->trigger();

    QCOMPARE(f.prompts.Texts("message"), messages);
    // The message is only a notice: whether or not it appears, the reset runs to its end, with the
    // tabs gone and the start text shown.
    QCOMPARE(w.Sections->TabControl1->Count(), 0);
    QCOMPARE(w.Sections->SynEdit(0)->Lines(),
             SectionArea::StartText().split(QStringLiteral("\r\n")));
}

// ---- Help window ----

void TestDialogs::resetAfterStartupErrorKeepsTheStartFont() {
    AppFixture f;
    SettingsRecord r = SettingsRecord::Defaults();
    r.font.name = "Liberation Serif";
    QByteArray settings = QByteArray::fromStdString(FormatSettings(r));
    // Spoils only the font size, from 10 to "big". If the text to replace did not match, the file
    // would stay valid, no error would be shown, and the check for exactly one error would fail.
    settings.replace("Liberation Serif\r\n10\r\n", "Liberation Serif\r\nbig\r\n");
    f.WriteFile(QStringLiteral("qbk.cfg"), settings);
    TForm1& w = f.Start();
    QCOMPARE(f.prompts.Texts("error").size(), 1);
    // The bad size takes its default and the rest of the font is read.
    const QFont start = w.Report->Memo1->font();
    QCOMPARE(start.family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(start.pointSize(), 10);
    f.prompts.Push(true);
    w.MenuItem22->trigger();
    // The font to return to must be remembered even when start-up met an error. The whole font is
    // compared, so falling back to the default family would fail.
    QCOMPARE(w.Report->Memo1->font(), start);
    QCOMPARE(TextColour(w.Report->Memo1), QColor(Qt::black));
}

void TestDialogs::helpTabs() {
    AppFixture f;
    TForm1& w = f.Start();
    // Lists the visible pages, counted from 1 while the tabs count from 0. Expecting a list with
    // one number checks both that the right page shows and that the others are hidden.
    auto visiblePages = [](Thelp* d) {
        QList<int> out;
        for (int i = 0; i < 4; ++i)
            if (d->Memos[i]->isVisible())
                out << i + 1;
        return out;
    };
    auto clickTab = [](Thelp* d, int index) {
        QTest::mouseClick(d->TabControl1, Qt::LeftButton, {},
                          d->TabControl1->tabRect(index).center());
    };

    f.prompts.Push(Modal<Thelp>([&](Thelp* d) {
        QCOMPARE(d->TabControl1->count(), 4);
        QCOMPARE(d->TabControl1->tabText(3), QStringLiteral("More..."));
        QCOMPARE(d->TabControl1->currentIndex(), 0);
        QCOMPARE(visiblePages(d), QList<int>{1});
        clickTab(d, 2);
        QCOMPARE(visiblePages(d), QList<int>{3});
        // Clicking the tab that is already current must leave its page showing.
        clickTab(d, 2);
        QCOMPARE(visiblePages(d), QList<int>{3});
        clickTab(d, 3);
        QCOMPARE(visiblePages(d), QList<int>{4});
        // The fourth page is the only one that can be edited. The text typed into it must survive
        // both the change of tab and the closing of the window.
        QTest::keyClicks(d->Memos[3], QStringLiteral("Thanks"));
        clickTab(d, 1);
        QCOMPARE(visiblePages(d), QList<int>{2});
    }));
    w.MenuItem11->trigger();

    // Opened again: the tab chosen last, and the edited page as it was left.
    f.prompts.Push(Modal<Thelp>([&](Thelp* d) {
        QCOMPARE(d->TabControl1->currentIndex(), 1);
        QCOMPARE(visiblePages(d), QList<int>{2});
        QVERIFY(d->Memos[3]->toPlainText().contains(QStringLiteral("Thanks")));
        for (int i = 0; i < 3; ++i)
            QVERIFY(d->Memos[i]->isReadOnly());
        QVERIFY(!d->Memos[3]->isReadOnly());
    }));
    w.MenuItem11->trigger();
    QVERIFY(f.prompts.AllAnswersUsed());
    QCOMPARE(f.prompts.Texts("modal"), (QStringList{"Help", "Help"}));
}

void TestDialogs::helpPages_data() {
    // Page and line are counted from 1, and the texts are compared exactly, so blanks at either
    // end of a line are part of what is tested.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("1: two blanks before file")
        << 1 << 15 << 3 << "Simply load in a text (or QBK or QBA)  file containing your comments.";
    QTest::newRow("1: trailing blank")
        << 1 << 15 << 9 << "If your comment needs a slight tweak, then click on the ";
    QTest::newRow("1: quotes") << 1 << 15 << 12
                               << "Simply press the \"copy to clipboard\" comment and then paste";
    QTest::newRow("2: five leading blanks")
        << 2 << 35 << 6 << "     ie Positive and then press Enter.";
    QTest::newRow("1: paste it into your document")
        << 1 << 15 << 13 << "it into your document/report";
    QTest::newRow("2: spelling mended")
        << 2 << 35 << 9 << "    gender based comments with appropriate shortcuts.";
    QTest::newRow("2: two trailing blanks")
        << 2 << 35 << 11 << "4. If you want to add another title for a new group of comments  ";
    QTest::newRow("2: quote in step 5")
        << 2 << 35 << 15
        << "5. Go to step 3 until you have finished. When complete put \" on the last ";
    QTest::newRow("2: lone quote") << 2 << 35 << 27 << "\"";
    QTest::newRow("2: last line") << 2 << 35 << 35 << "\"";
    QTest::newRow("3: contact address")
        << 3 << 11 << 2
        << "teachers, please email it to " + ContactEmailAddress() + ", letting us know";
    // The last of the eleven lines is empty, which means the page's text ends with a line break.
    QTest::newRow("3: ends empty") << 3 << 11 << 11 << "";
    QTest::newRow("4: contact address") << 4 << 5 << 5 << ContactEmailAddress();
}

void TestDialogs::helpPages() {
    QFETCH(int, page);
    QFETCH(int, lineCount);
    QFETCH(int, line);
    QFETCH(QString, text);
    AppFixture f;
    f.Start();
    // Reads the pages from the window the program has already built, without opening it.
    // toPlainText puts a line feed between paragraphs, so the pieces are the page's lines.
    const QStringList lines = f.app->help()->Memos[page - 1]->toPlainText().split('\n');
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines[line - 1], text);
}

// ---- About, upgrade and the web links ----

void TestDialogs::aboutBox() {
    AppFixture f;
    TForm1& w = f.Start();
    f.prompts.Push(Modal<TAboutbox>([&](TAboutbox* d) {
        QCOMPARE(d->Label1->text(), QStringLiteral("Quillon"));
        QCOMPARE(d->Label2->text(), QStringLiteral("Version : " QUILLON_VERSION_TEXT));
        QCOMPARE(d->Label3->text(), RightsNotice());
        QCOMPARE(d->Label4->text(), "More comments at " + HomePageAddress());
        QVERIFY(!d->Image1->pixmap().isNull());
        // Clicks the address label itself. The link goes to the scripted prompts, which record it
        // as a "url" entry, and the box must stay open until its own button closes it.
        QTest::mouseClick(d->Label4, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.prompts.Texts("url"), QStringList{HomePageAddress() + "comments.html"});
        QVERIFY(d->isVisible());
        Click(d->BitBtn1);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }));
    w.MenuItem16->trigger();
    QVERIFY(f.prompts.AllAnswersUsed());
}

void TestDialogs::upgrade_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("urls");
    QTest::newRow("OK opens the update page")
        << true << QStringList{HomePageAddress() + "update.html"};
    QTest::newRow("Cancel opens nothing") << false << QStringList{};
}

void TestDialogs::upgrade() {
    QFETCH(bool, ok);
    QFETCH(QStringList, urls);
    AppFixture f;
    TForm1& w = f.Start();
    f.prompts.Push(Modal<Tupdate1>([&](Tupdate1* d) {
        QCOMPARE(d->StaticText1->text(), QStringLiteral(QUILLON_VERSION_TEXT));
        // Both buttons must close the window. Only BitBtn1 goes on to the update page, which is
        // checked after the command has returned.
        Click(ok ? static_cast<QAbstractButton*>(d->BitBtn1) : d->BitBtn2);
        QVERIFY(!d->isVisible());
    }));
    w.MenuItem12->trigger();
    QCOMPARE(f.prompts.Texts("url"), urls);
    QVERIFY(f.prompts.AllAnswersUsed());
}

void TestDialogs::webLinks_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("url");
    QTest::newRow("Online Help") << "MenuItem5" << HomePageAddress() + "qbk_guide.html";
    QTest::newRow("Visit Website") << "MenuItem14" << HomePageAddress();
    QTest::newRow("Get More Comments") << "MenuItem15" << HomePageAddress() + "comments.html";
}

void TestDialogs::webLinks() {
    QFETCH(QString, item);
    QFETCH(QString, url);
    AppFixture f;
    TForm1& w = f.Start();
    auto* action = w.findChild<QAction*>(item);
    // Stops the row if no action has that name; going on would trigger a null pointer.
    QVERIFY(action);
    f.prompts.ClearShown();
    action->trigger();
    QCOMPARE(f.prompts.Texts("url"), QStringList{url});
    // The link must be all that the command shows, with no message or window besides.
    QCOMPARE(f.prompts.ShownList().size(), 1);
}

// ---- The real boxes and dialogs ----

void TestDialogs::boxAnswers_data() {
    QTest::addColumn<bool>("choice"); // else a Yes/No question
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("answer");
    // Before Copy, the answer that copies nothing is the default: Enter by habit goes back.
    QTest::newRow("choice: Enter goes back") << true << QKeySequence(Qt::Key_Return) << false;
    QTest::newRow("choice: Esc goes back") << true << QKeySequence(Qt::Key_Escape) << false;
    // The letter is the one after the & in the button's caption: C for "&Copy Anyway" and G for
    // "&Go Back".
    QTest::newRow("choice: Alt+C copies") << true << QKeySequence(Qt::ALT | Qt::Key_C) << true;
    QTest::newRow("choice: Alt+G goes back") << true << QKeySequence(Qt::ALT | Qt::Key_G) << false;
    // The program's Yes/No questions keep Yes as their default.
    QTest::newRow("question: Enter is Yes") << false << QKeySequence(Qt::Key_Return) << true;
    QTest::newRow("question: Esc is No") << false << QKeySequence(Qt::Key_Escape) << false;
}

void TestDialogs::boxAnswers() {
    QFETCH(bool, choice);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, answer);
    QtUserPrompts prompts;
    const QString text = QStringLiteral("This report is over the limit. <b>Copy</b> it anyway?");
    const BoxRun run = RunBox(
        [&] {
            return choice ? prompts.Choose(nullptr, QStringLiteral("Quillon"), text,
                                           QObject::tr(kCopyAnyway), QObject::tr(kGoBack))
                          : prompts.Question(nullptr, QStringLiteral("Quillon"), text);
        },
        keys);
    // Has to come before the answer is compared. A box that the keys did not close is closed as
    // rejected and also gives false, which would look right in the rows that expect false.
    QVERIFY(run.closedByKeys);
    QCOMPARE(run.answer, answer);
    if (choice) {
        QCOMPARE(run.buttons, (QStringList{"&Copy Anyway", "&Go Back"}));
        QCOMPARE(run.defaultButton, QString("&Go Back"));
    } else {
        QCOMPARE(run.defaultButton, QString("&Yes"));
    }
}

// A question before Copy comes up as the teacher goes on typing for the next student: the
// letters typed answer nothing ("C" would copy), and the box waits for a real answer.
void TestDialogs::typingDoesNotAnswerAChoice() {
    QtUserPrompts prompts;
    bool stillUp = false;
    QTimer::singleShot(0, [&stillUp] {
        QMessageBox* box = nullptr;
        if (!QTest::qWaitFor([&box] {
                return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            }))
            return;
        box->activateWindow();
        if (!QTest::qWaitForWindowActive(box))
            return box->done(QDialog::Rejected);
        // The name goes to the widget with the focus, where real typing would land, or to the box
        // if nothing has the focus. The next line sends both access letters, without Alt, straight
        // to the box.
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                         QStringLiteral("Charlie"));
        QTest::keyClicks(box, QStringLiteral("cg"));
        // An access key answers by pressing its button down at once and letting it go a
        // moment later: a button down now is an answer on its way.
        stillUp = box->isVisible();
        for (QAbstractButton* b : box->buttons())
            stillUp = stillUp && !b->isDown();
        // Gives the real answer, which closes the box and lets Choose return true. Had a letter
        // already answered, stillUp would be false by now.
        QTest::keyClick(box, Qt::Key_C, Qt::AltModifier);
    });
    const bool copied = prompts.Choose(nullptr, QStringLiteral("Quillon"),
                                       QStringLiteral("Does not mention Charlie."),
                                       QObject::tr(kCopyAnyway), QObject::tr(kGoBack));
    // stillUp starts as false, so this also fails when no box came up or when it never became
    // active.
    QVERIFY(stillUp);
    QVERIFY(copied); // Alt+C still answers
}

void TestDialogs::boxShowsItsTitle_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("message (No More Names)") << 0;
    QTest::newRow("warning") << 1;
    QTest::newRow("information") << 2;
    QTest::newRow("question") << 3;
    QTest::newRow("choice") << 4;
    QTest::newRow("error") << 5;
}

void TestDialogs::boxShowsItsTitle() {
    QFETCH(int, kind);
    QtUserPrompts prompts;
    const QString text = QStringLiteral("No More Names");
    const BoxRun run = RunBox(
        [&] {
            // The numbers are those of the data rows, and the default branch is 5, the error box.
            // The calls without an answer return true only to fit the type RunBox asks for; this
            // test looks at the title and the width, not the answer.
            switch (kind) {
            case 0:
                prompts.Message(nullptr, text);
                return true;
            case 1:
                prompts.Warning(nullptr, text);
                return true;
            case 2:
                prompts.Information(nullptr, text);
                return true;
            case 3:
                return prompts.Question(nullptr, QStringLiteral("Quillon"), text);
            case 4:
                return prompts.Choose(nullptr, QStringLiteral("Quillon"), text, "A", "B");
            default:
                return prompts.Error(nullptr, text);
            }
        },
        QKeySequence(Qt::Key_Escape));
    // Also fails when no box came up, since the record is then empty. Without a title the width
    // check would mean little.
    QVERIFY(!run.title.isEmpty());
    // A title bar holds, besides the title, the window's icon (24 px) and up to three buttons as
    // wide as the widest usual ones (46 px); its font is often bold.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // The fixed part is 24 + 3 * 46 = 162 px, so a title 60 px wide in bold needs a box of at
    // least 222 px. A narrower box would have its title cut short.
    const int titleBar = QFontMetrics(font).horizontalAdvance(run.title) + 24 + 3 * 46;
    QVERIFY2(run.width >= titleBar, qPrintable(QStringLiteral("%1 px wide, %2 px needed for \"%3\"")
                                                   .arg(run.width)
                                                   .arg(titleBar)
                                                   .arg(run.title)));
}

void TestDialogs::saveDialogKeepsATypedQuote() {
    // Qt's own save dialog takes a name holding " for a list of quoted names; the name typed is
    // the one made, in the folder shown.
    QTemporaryDir dir;
    // The save dialog blocks as the message boxes do, so a timer started before the call does the
    // typing. It looks again every 10 ms until both the dialog and its name box exist.
    QtUserPrompts prompts;
    QTimer typing;
    typing.setInterval(10);
    QObject::connect(&typing, &QTimer::timeout, [&typing] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // "fileNameEdit" is the name Qt gives the box inside its own file dialog. The system's
        // native dialog has no such child, so the script works only with Qt's.
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        // Stopped before the name is entered, so that no later tick types into the dialog again
        // while Return is being handled.
        typing.stop();
        name->setText(QStringLiteral("Year 9\"s class"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    typing.start();
    const std::optional<QString> path =
        prompts.SaveFile(nullptr, QStringLiteral("New Class"), dir.path(),
                         QStringLiteral("Class files (*.qclass)"), QStringLiteral("qclass"));
    QVERIFY(path);
    // The name is typed without an ending, so the expected file carries the default suffix: Year
    // 9"s class.qclass, quotation mark kept. Both sides are turned into absolute paths so that
    // only the place is compared, not the way it is written.
    QCOMPARE(QFileInfo(*path).absoluteFilePath(),
             QFileInfo(QDir(dir.path()).filePath(QStringLiteral("Year 9\"s class.qclass")))
                 .absoluteFilePath());
}

// The class is declared in this source file and not in a header, so the code Qt's moc generates
// for Q_OBJECT has to be included after it, at the end.
QUILLON_GUI_TEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
