// The main window from the keyboard alone: the highlight in the section views and choosing with
// Enter or Space, the section keys, the class and report keys, the Tab order, the access keys and
// shortcuts, and a whole class written, stepped and copied with keys only.
#include "support/app_fixture.h"
#include "support/find.h"
#include "support/gui_test_main.h"
#include "support/modal.h"
#include "support/window_helpers.h"

#include "bank/section_area.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "classlist/class_list_panel.h"
#include "common/shared_values.h"
#include "compose/preview.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "info/help_window.h"
#include "widgets/bitbtn.h"
#include "widgets/colour.h"
#include "widgets/look.h"
#include "workbook/class_session.h"
#include "workbook/class_work.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QToolTip>

using namespace quillon;
using quillon::test::AppFixture;
using quillon::test::ClickLine;
using quillon::test::Find;
using quillon::test::LinePoint;
using quillon::test::Modal;
using quillon::test::VisibleViews;

namespace {

// Four sections of a few comments each.
const QByteArray kBank = "// Year 5\r\n"
                         "Effort\r\n"
                         "# tries hard.\r\n"
                         "# works well in class.\r\n"
                         "^ never gives up.\r\n"
                         "~ effort is steady.\r\n"
                         "\"\r\n"
                         "Behaviour\r\n"
                         "# is polite.\r\n"
                         "^ listens well.\r\n"
                         "~ manners are good.\r\n"
                         "\"\r\n"
                         "Homework\r\n"
                         "~ homework is on time.\r\n"
                         "# hands homework in late.\r\n"
                         "\"\r\n"
                         "Next steps\r\n"
                         "# should read more.\r\n"
                         "^ should check ~ work.\r\n"
                         "\"\r\n";

// A first section longer than any view.
QByteArray LongBank(int lines) {
    // The bank text has a title line, then its comments, then a line holding only a double quote
    // to close the section. A short second section follows, so there is a section to move on to.
    // LongBank(3) gives the lines "# comment 0." to "# comment 2.", so the last line of the first
    // section is numbered lines - 1.
    QByteArray bank = "Long\r\n";
    for (int i = 0; i < lines; ++i)
        bank += "# comment " + QByteArray::number(i) + ".\r\n";
    return bank + "\"\r\nSecond\r\n# second.\r\n\"\r\n";
}

// A settings file naming the bank, with Jump Forward on or off.
QByteArray Settings(const QString& bankPath, bool jumpForward) {
    // The settings are known by their place in the list, not by a key. The defaults must therefore
    // hold at least 14 lines, and a change in their order must be followed by the two indexes
    // below.
    QByteArrayList lines = quillon::test::DefaultSettingsLines();
    lines[11] = jumpForward ? "True" : "False";
    lines[13] = bankPath.toUtf8();
    return lines.join("\r\n") + "\r\n";
}

// The window started on a bank and active, so the keys reach the widget with the focus.
struct Started {
    // Each test makes its own Started, so settings, bank and window are new each time. The tests
    // check `active` themselves because QVERIFY leaves only the function it stands in. Inside this
    // constructor it would end the constructor and let the test run on with an inactive window.
    AppFixture f;
    TForm1* w = nullptr;
    explicit Started(const QByteArray& bank = kBank, bool jumpForward = false) {
        // The inner call runs first and gives the bank's path, which the settings then name. Both
        // files must be on disk before Start(), so that the window finds this bank as it comes up.
        f.WriteFile("qbk.cfg", Settings(f.WriteFile("bank.txt", bank), jumpForward));
        w = &f.Start();
        w->activateWindow();
        // Qt reports a focus widget only while one of the application's windows is active. Without
        // this wait Keyboard::Target() could find no widget, and keys would be lost at random. The
        // result is kept for the test to check.
        active = QTest::qWaitForWindowActive(w);
    }
    // The initialiser runs before the constructor's body, although it is written after it, so it
    // doesn't overwrite the result stored there.
    bool active = false;
};

// Keys as the keyboard gives them: each to the widget with the focus (or to the menu open),
// counted.
struct Keyboard {
    // Counts the presses really sent. Each typed character is one, and a key with Ctrl, Alt or
    // Shift is also one. wholeClassByKeyboard takes differences of this count to tell how many
    // keys a report needs.
    int count = 0;
    // Asked again for each key, since the key before may have moved the focus or opened a menu.
    // QTest sends its events straight to the widget it is given, so the redirection of keys to an
    // open popup has to be done here by hand.
    QWidget* Target() const {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        return QApplication::focusWidget();
    }
    // True says only that the key was sent to some widget, not that anything acted on it. A test
    // must check the effect separately. With no target nothing is sent and nothing is counted.
    bool Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = Target();
        if (!target)
            return false;
        QTest::keyClick(target, key, modifiers);
        ++count;
        return true;
    }
    // Sends one character at a time, so that text follows the focus if a character moves it. On
    // false, the characters before the failing one have already been sent and counted.
    bool Type(const QString& text) {
        for (const QChar c : text) {
            QWidget* target = Target();
            if (!target)
                return false;
            QTest::keyClicks(target, QString(c));
            ++count;
        }
        return true;
    }
};

QString FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

// A caption as shown: an access key's "&" is not seen, "&&" shows one "&".
QString Shown(const QString& caption) {
    // Skipping one "&" and then taking the next character whatever it is handles both cases.
    // "S&croll" gives "Scroll", and "A && B" gives "A & B". An "&" at the very end has nothing
    // after it and is kept as it stands.
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and the slot of the same name then runs once for each row, reading the columns by name with
// QFETCH. Column names and types must match in both. The clipboard and the tooltip belong to the
// whole application and outlive each window, so tests that use them set or hide them themselves.
class TestKeyboard : public QObject {
    Q_OBJECT
  private slots:
    void focusStartsInTheNameBox();
    void tabOrder_data();
    void tabOrder();
    void genderBySpaceAndArrows();
    void tabLeavesTextBoxes_data();
    void tabLeavesTextBoxes();
    void lineKeysMoveTheHighlight_data();
    void lineKeysMoveTheHighlight();
    void previewTipLeavesTheNextLinesInSight_data();
    void previewTipLeavesTheNextLinesInSight();
    void highlightKeptWhenTheFocusComesBack();
    void highlightedLineIsPreviewed();
    void arrowChoosesWhenNoGenderIs();
    void sidewaysAndCopyInAView();
    void chooseByKey_data();
    void chooseByKey();
    void heldKeyChoosesOnce();
    void firstViewWaitsForTheStudent();
    void highlightReadsInEveryColourSet_data();
    void highlightReadsInEveryColourSet();
    void sectionKeys_data();
    void sectionKeys();
    void sectionKeyWithoutStudentShowsMessage();
    void sectionKeysUnderTheSearch();
    void classAndReportKeys_data();
    void classAndReportKeys();
    void classKeysWaitForTheClassList();
    void copyFromTheNameBoxTidiesTheName();
    void accessKeys_data();
    void accessKeys();
    void accessKeysAreTheirOwn();
    void menusAndShortcuts_data();
    void menusAndShortcuts();
    void specifiedKeysFromAView_data();
    void specifiedKeysFromAView();
    void wholeClassByKeyboard_data();
    void wholeClassByKeyboard();
    void habitKeysKeepAnOpenClass_data();
    void habitKeysKeepAnOpenClass();
};

// Nothing here sets the focus, so the name box must have it from the start of the window alone.
void TestKeyboard::focusStartsInTheNameBox() {
    Started s;
    QVERIFY(s.active);
    QCOMPARE(FocusName(), QString("Edit1"));
    // Typing at once writes the name.
    Keyboard keys;
    QVERIFY(keys.Type("Ann"));
    QCOMPARE(s.w->Student->Edit1->text(), QString("Ann"));
}

void TestKeyboard::tabOrder_data() {
    QTest::addColumn<bool>("classList");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");
    // The two gender buttons make a single Tab stop, so only one of them is listed. The first name
    // is where the walk starts and where it must end after going round.
    const QStringList student = {"Edit1", "RadioButton1"};
    const QStringList report = {"Memo1", "BitBtn10", "BitBtn3", "BitBtn2", "BitBtn1", "CheckBox1"};
    // The class list's controls come after everything else. With them shown, the walk has 16 stops
    // instead of 9, and only the place where it wraps back to the name box changes.
    const QStringList list = {"Memo3",   "BitBtn7", "BitBtn6", "BitBtn5",
                              "BitBtn8", "BitBtn9", "BitBtn11"};
    QTest::newRow("first section") << false << 0 << student + QStringList{"SynEdit1"} + report;
    QTest::newRow("third section") << false << 2 << student + QStringList{"SynEdit3"} + report;
    QTest::newRow("class list shown")
        << true << 0 << student + QStringList{"SynEdit1"} + report + list;
}

void TestKeyboard::tabOrder() {
    QFETCH(bool, classList);
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    Started s;
    QVERIFY(s.active);
    if (classList) {
        // Showing the class list moves the focus into it, so the focus is put back in the name box
        // to give each row the same starting point.
        s.w->MenuItem18->trigger();
        QCOMPARE(FocusName(), QString("Memo3"));
        s.w->Student->Edit1->setFocus();
    }
    if (tab > 0) {
        // Name and gender are filled in before the tab is changed, because a section key without
        // them leaves the first section showing, as sectionKeyWithoutStudentShowsMessage checks.
        quillon::test::SetStudent(*s.w, "Ann", Gender::None);
        s.w->Student->SetGender(Gender::Female);
        s.w->Sections->SetTabIndex(tab);
        s.w->Student->Edit1->setFocus();
        // With a gender chosen, Tab stops on the chosen button.
        order[1] = "RadioButton2";
    }
    Keyboard keys;
    // The starting widget is recorded before any key. Nine stops and nine presses give ten names,
    // and the tenth must be the first again, which proves that Tab goes round and that no stop was
    // missed or added.
    QStringList forward{FocusName()};
    for (int i = 0; i < order.size(); ++i) {
        QVERIFY(keys.Press(Qt::Key_Tab));
        forward << FocusName();
    }
    QCOMPARE(forward, order + QStringList{order.first()});
    // The forward walk has ended on the first stop, so the backward one starts there without
    // setting the focus. Names are put at the front, which turns the reversed walk back into
    // forward order and lets it be compared with the same list.
    QStringList backward{FocusName()};
    for (int i = 0; i < order.size(); ++i) {
        QVERIFY(keys.Press(Qt::Key_Tab, Qt::ShiftModifier));
        backward.prepend(FocusName());
    }
    QCOMPARE(backward, order + QStringList{order.first()});
}

void TestKeyboard::genderBySpaceAndArrows() {
    Started s;
    QVERIFY(s.active);
    Keyboard keys;
    // With no gender chosen, the stop is the first button from either side.
    s.w->Sections->SynEdit(0)->setFocus();
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ShiftModifier));
    QCOMPARE(FocusName(), QString("RadioButton1"));
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ShiftModifier));
    QCOMPARE(FocusName(), QString("Edit1"));
    QVERIFY(keys.Press(Qt::Key_Tab));
    QCOMPARE(FocusName(), QString("RadioButton1"));
    // Moving through the buttons with Tab must not choose a gender. Only Space or an arrow does.
    QCOMPARE(s.w->Student->CurrentGender(), Gender::None);
    QVERIFY(keys.Press(Qt::Key_Space));
    QCOMPARE(s.w->Student->CurrentGender(), Gender::Male);
    // In a group of radio buttons an arrow moves the focus and checks the button it reaches, so
    // Down changes the gender with no Space after it.
    QVERIFY(keys.Press(Qt::Key_Down));
    QCOMPARE(s.w->Student->CurrentGender(), Gender::Female);
    QCOMPARE(FocusName(), QString("RadioButton2"));
    QVERIFY(keys.Press(Qt::Key_Up));
    QCOMPARE(s.w->Student->CurrentGender(), Gender::Male);
}

void TestKeyboard::arrowChoosesWhenNoGenderIs() {
    Started s;
    QVERIFY(s.active);
    Keyboard keys;
    s.w->Student->Edit1->setFocus();
    QVERIFY(keys.Press(Qt::Key_Tab));
    QCOMPARE(FocusName(), QString("RadioButton1"));
    QCOMPARE(s.w->Student->CurrentGender(), Gender::None);
    // With nothing checked, Down starts from the focused first button and goes to the second, so
    // the result is Female. Choosing the focused button itself would give Male.
    QVERIFY(keys.Press(Qt::Key_Down));
    QCOMPARE(s.w->Student->CurrentGender(), Gender::Female);
    QCOMPARE(FocusName(), QString("RadioButton2"));
    // Clearing the gender leaves neither button checked again, this time after one has been
    // chosen. Up must still choose from that state.
    s.w->Student->SetGender(Gender::None);
    QVERIFY(keys.Press(Qt::Key_Up));
    QCOMPARE(s.w->Student->CurrentGender(), Gender::Male);
}

void TestKeyboard::tabLeavesTextBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");
    // The view "SynEdit1" is the stop before the report box because the first section is shown.
    // With another section showing, the neighbour would have that section's number.
    QTest::newRow("report box") << "Memo1"
                                << "BitBtn10"
                                << "SynEdit1";
    QTest::newRow("class list") << "Memo3"
                                << "BitBtn7"
                                << "CheckBox1";
}

void TestKeyboard::tabLeavesTextBoxes() {
    QFETCH(QString, box);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    Started s;
    QVERIFY(s.active);
    // The class list is shown for both rows, since its box can take the focus only while it is
    // visible. The stops next to the report box are the same either way.
    s.w->MenuItem18->trigger();
    auto* edit = Find<QPlainTextEdit>(s.w, box);
    // The box is emptied so that the last check can ask for exactly "ab". If Tab were typed as a
    // character, the text would hold it and the focus would stay in the box.
    edit->clear();
    edit->setFocus();
    Keyboard keys;
    QVERIFY(keys.Type("ab"));
    QVERIFY(keys.Press(Qt::Key_Tab));
    QCOMPARE(FocusName(), next);
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ShiftModifier));
    QCOMPARE(FocusName(), box);
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ShiftModifier));
    QCOMPARE(FocusName(), previous);
    QCOMPARE(edit->toPlainText(), QString("ab"));
}

void TestKeyboard::lineKeysMoveTheHighlight_data() {
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<int>("line");
    // The test uses LongBank(60), whose lines are numbered 0 to 59. The two numbers must be
    // changed together.
    const int last = 59;
    QTest::newRow("arriving: the first line") << QList<int>{} << 0;
    QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("down and up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1;
    QTest::newRow("up at the top stays") << QList<int>{Qt::Key_Up} << 0;
    QTest::newRow("end") << QList<int>{Qt::Key_End} << last;
    QTest::newRow("down at the bottom stays") << QList<int>{Qt::Key_End, Qt::Key_Down} << last;
    QTest::newRow("end then home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
    // Two pages down and one up come to one page net, but its size depends on the font and is
    // known only at run time, so -1 stands for it. This needs two pages to fit above the bottom.
    // With a page of 35 the highlight would go to 35, stop at 59 and come back to 24, not 35.
    QTest::newRow("page down twice, page up")
        << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp} << -1;
    QTest::newRow("page up at the top stays") << QList<int>{Qt::Key_PageUp} << 0;
    QTest::newRow("page down to the bottom")
        << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown,
                      Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown}
        << last;
}

void TestKeyboard::lineKeysMoveTheHighlight() {
    QFETCH(QList<int>, presses);
    QFETCH(int, line);
    Started s(LongBank(60));
    QVERIFY(s.active);
    // A fixed size keeps the page between the limits that the rows with Page Down depend on.
    s.w->resize(900, 700);
    quillon::test::SetStudent(*s.w, "Ann", Gender::Female);
    SectionView* view = s.w->Sections->SynEdit(0);
    Keyboard keys;
    while (FocusName() != "SynEdit1")
        QVERIFY(keys.Press(Qt::Key_Tab));
    // Taken before the keys are pressed. The view may scroll later, but this rectangle stays the
    // same because it is in the viewport's own coordinates.
    const QRect shown = view->viewport()->rect();
    // A page is what the view shows, less one line.
    const int lineHeight = view->cursorRect(QTextCursor(view->document()->firstBlock())).height();
    // Whole-number division leaves out a line that shows only in part. A view 410 pixels high with
    // lines of 20 shows 20 whole lines, so a page is 19, and one line stays in sight from page to
    // page.
    const int page = shown.height() / lineHeight - 1;
    // With a page of only a few lines the paging rows would hardly differ from single steps, so
    // the test stops here instead of passing on a view that is too small.
    QVERIFY(page > 3);
    if (line < 0)
        line = page;
    for (int key : presses)
        QVERIFY(keys.Press(Qt::Key(key)));
    // The number and the text are checked separately. The text carries its own line number, so a
    // highlight number that drifted from the caret's line would show at once.
    QCOMPARE(view->HighlightedLine(), line);
    QCOMPARE(view->CaretLineText(), QString("# comment %1.").arg(line));
    // The whole line is highlighted, as a click highlights it, and it is in sight.
    QCOMPARE(view->textCursor().selectedText(), view->CaretLineText());
    QVERIFY(shown.contains(LinePoint(view, line)));
    // Nothing was chosen.
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
}

void TestKeyboard::highlightedLineIsPreviewed() {
    Started s(LongBank(5));
    QVERIFY(s.active);
    quillon::test::SetStudent(*s.w, "Ann Lee", Gender::Female);
    Keyboard keys;
    while (FocusName() != "SynEdit1")
        QVERIFY(keys.Press(Qt::Key_Tab));
    // The focus coming in highlights the first line, and it is previewed at once.
    QTRY_VERIFY(QToolTip::isVisible());
    // The tip shows the finished comment with the student's name in place of "#". The expected
    // text goes through PlainToolTip() too, so that both sides have the same form.
    QCOMPARE(QToolTip::text(), PlainToolTip(QStringLiteral("Ann Lee comment 0.")));
    QVERIFY(keys.Press(Qt::Key_Down));
    QVERIFY(keys.Press(Qt::Key_Down));
    QTRY_COMPARE(QToolTip::text(), PlainToolTip(QStringLiteral("Ann Lee comment 2.")));
    // The tip belongs to the application, not to this window, so it is taken down before the next
    // test looks for one.
    QToolTip::hideText();
}

// Where the preview tip stands on the screen; empty while none is shown.
QRect TipOnScreen() {
    // Qt gives no access to the tooltip's widget, so it is found among the top-level windows by
    // the name of Qt's private class. Visibility is checked because a hidden label can remain
    // after a tip has gone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w->geometry();
    return {};
}

// A line of the view, across the view's whole width, on the screen.
QRect LineOnScreen(SectionView* view, int line) {
    // The caret's rectangle gives the right top and height but is only as wide as a caret, so the
    // width is taken from the viewport. The corner is mapped to the screen because the tip's
    // geometry is in screen coordinates.
    const QRect caret = view->cursorRect(QTextCursor(view->document()->findBlockByNumber(line)));
    return QRect(view->viewport()->mapToGlobal(QPoint(0, caret.top())),
                 QSize(view->viewport()->width(), caret.height()));
}

void TestKeyboard::previewTipLeavesTheNextLinesInSight_data() {
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("step"); // the way the teacher reads on: +1 down, -1 up
    QTest::newRow("focus coming in") << QList<int>{} << 0 << 1;
    QTest::newRow("stepping down")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 4 << 1;
    QTest::newRow("stepping back up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                                                    Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}
                                      << 4 << -1;
    QTest::newRow("End, then up") << QList<int>{Qt::Key_End, Qt::Key_Up} << 18 << -1;
}

void TestKeyboard::previewTipLeavesTheNextLinesInSight() {
    QFETCH(QList<int>, presses);
    QFETCH(int, line);
    QFETCH(int, step);
    Started s(LongBank(20));
    QVERIFY(s.active);
    quillon::test::SetStudent(*s.w, "Ann Lee", Gender::Female);
    SectionView* view = s.w->Sections->SynEdit(0);
    Keyboard keys;
    while (FocusName() != "SynEdit1")
        QVERIFY(keys.Press(Qt::Key_Tab));
    for (int key : presses)
        QVERIFY(keys.Press(Qt::Key(key)));
    QCOMPARE(view->HighlightedLine(), line);
    // Waiting for this exact text makes sure the position measured next belongs to the tip for the
    // final line, not to one left over from an earlier step.
    const QString said = PlainToolTip(QStringLiteral("Ann Lee comment %1.").arg(line));
    QTRY_COMPARE(QToolTip::text(), said);
    const QRect tip = TipOnScreen();
    // TipOnScreen() gives an empty rectangle when it finds no tip, and an empty rectangle covers
    // nothing. Without this check the loop below would pass with no tip at all.
    QVERIFY(!tip.isEmpty());
    // Neither the highlighted line nor the two read next are covered.
    for (int i = 0; i < 3; ++i) {
        const QRect covered = tip.intersected(LineOnScreen(view, line + i * step));
        QVERIFY2(covered.isEmpty(),
                 qPrintable(QStringLiteral("line %1 covered").arg(line + i * step)));
    }
    // Still beside the line it previews, not somewhere off across the window.
    const QRect shown = LineOnScreen(view, line);
    QVERIFY(tip.top() - shown.bottom() < 2 * shown.height() &&
            shown.top() - tip.bottom() < 2 * shown.height());
    QToolTip::hideText();
}

void TestKeyboard::highlightKeptWhenTheFocusComesBack() {
    Started s;
    QVERIFY(s.active);
    quillon::test::SetStudent(*s.w, "Ann", Gender::Female);
    SectionView* view = s.w->Sections->SynEdit(0);
    view->setFocus();
    // The focus arriving for the first time puts the highlight on the first line. The later checks
    // show that this happens only when the view has no highlight of its own yet.
    QCOMPARE(view->HighlightedLine(), 0);
    Keyboard keys;
    QVERIFY(keys.Press(Qt::Key_Down));
    QVERIFY(keys.Press(Qt::Key_Down));
    QVERIFY(keys.Press(Qt::Key_Tab));
    QCOMPARE(FocusName(), QString("Memo1"));
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ShiftModifier));
    QCOMPARE(FocusName(), QString("SynEdit1"));
    QCOMPARE(view->HighlightedLine(), 2);
    // A click moves the highlight to its own line, and the keys go on from there.
    ClickLine(view, 3);
    // The click also chooses the comment, but Jump Forward is off in this window, so the same
    // section stays in front for the next key.
    QCOMPARE(view->HighlightedLine(), 3);
    QVERIFY(keys.Press(Qt::Key_Up));
    QCOMPARE(view->HighlightedLine(), 2);
    // So does another section and back.
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ControlModifier));
    QCOMPARE(FocusName(), QString("SynEdit2"));
    QCOMPARE(s.w->Sections->SynEdit(1)->HighlightedLine(), 0);
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(FocusName(), QString("SynEdit1"));
    QCOMPARE(view->HighlightedLine(), 2);
}

void TestKeyboard::sidewaysAndCopyInAView() {
    // The line has 300 letters so that it is wider than the view and gives the horizontal bar
    // something to scroll. With a short line the bar would stay at 0 and the Right key could not
    // be seen to work.
    const QByteArray longLine = "# " + QByteArray(300, 'x') + ".";
    Started s("Wide\r\n# short.\r\n" + longLine + "\r\n\"\r\n");
    QVERIFY(s.active);
    quillon::test::SetStudent(*s.w, "Ann", Gender::Female);
    SectionView* view = s.w->Sections->SynEdit(0);
    view->setFocus();
    QScrollBar* across = view->horizontalScrollBar();
    Keyboard keys;
    QVERIFY(keys.Press(Qt::Key_Down));
    QCOMPARE(across->value(), 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(keys.Press(Qt::Key_Right));
    QVERIFY(across->value() > 0);
    QCOMPARE(view->HighlightedLine(), 1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(keys.Press(Qt::Key_Left));
    QCOMPARE(across->value(), 0);
    QVERIFY(keys.Press(Qt::Key_C, Qt::ControlModifier));
    // The copy is the line as the bank holds it, with "#" still in it. Choosing the line would
    // have put Ann's name there and filled the report, which the next check rules out.
    QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(longLine));
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
}

void TestKeyboard::chooseByKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("jumpForward");
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
    // The keypad's Enter is a different key code from Return in Qt and comes with the keypad
    // modifier, so code that tests for Return or for no modifiers at all would miss it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Enter, Jump Forward") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Space, Jump Forward") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
}

void TestKeyboard::chooseByKey() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, jumpForward);
    // The same comments chosen by clicks in one window and by keys in another.
    Started clicked(kBank, jumpForward);
    QVERIFY(clicked.active);
    // A male student makes both signs visible in the result: "^" and "~" must come out as "He" and
    // "His".
    quillon::test::SetStudent(*clicked.w, "Ben", Gender::Male);
    ClickLine(clicked.w->Sections->SynEdit(0), 2);
    // Needed when Jump Forward is off. When it is on, the click before has already brought the
    // second section to the front, and setting the same tab again changes nothing.
    clicked.w->Sections->SetTabIndex(1);
    ClickLine(clicked.w->Sections->SynEdit(1), 2);
    const QString report = clicked.w->Report->Memo1->toPlainText();
    QCOMPARE(report, QString("He never gives up. His manners are good."));

    Started s(kBank, jumpForward);
    // The first window is still open, so this check matters: the keys must go to the second
    // window, not the one that was clicked.
    QVERIFY(s.active);
    quillon::test::SetStudent(*s.w, "Ben", Gender::Male);
    s.w->Sections->SynEdit(0)->setFocus();
    Keyboard keys;
    QVERIFY(keys.Press(Qt::Key_Down));
    QVERIFY(keys.Press(Qt::Key_Down));
    QVERIFY(keys.Press(Qt::Key(key), modifiers));
    // With Jump Forward the next section is shown and the keys are in it; without, the keys
    // take the user there.
    QCOMPARE(s.w->Sections->TabIndex(), jumpForward ? 1 : 0);
    if (!jumpForward)
        QVERIFY(keys.Press(Qt::Key_PageDown, Qt::ControlModifier));
    QCOMPARE(FocusName(), QString("SynEdit2"));
    QCOMPARE(s.w->Sections->SynEdit(1)->HighlightedLine(), 0);
    QVERIFY(keys.Press(Qt::Key_End));
    QVERIFY(keys.Press(Qt::Key(key), modifiers));
    QCOMPARE(s.w->Report->Memo1->toPlainText(), report);
    // From the second section, at index 1, Jump Forward goes on to 2, and without it the tab
    // stays. The focus has to follow the tab in both cases, or the next key would go to a hidden
    // view.
    QCOMPARE(s.w->Sections->TabIndex(), jumpForward ? 2 : 1);
    QCOMPARE(FocusName(), jumpForward ? QString("SynEdit3") : QString("SynEdit2"));
    QVERIFY(s.f.prompts.ShownList().isEmpty());
}

void TestKeyboard::heldKeyChoosesOnce() {
    Started s;
    QVERIFY(s.active);
    quillon::test::SetStudent(*s.w, "Ben", Gender::Male);
    SectionView* view = s.w->Sections->SynEdit(0);
    view->setFocus();
    // The press and the release are sent separately, with repeats between them, as happens while a
    // key is held down.
    QTest::keyPress(view, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an automatic repeat. Events from QTest::keyPress
        // are not marked so, and the view would take them for new presses. It would then choose
        // the comment again for each one, and the report would have more than one sentence.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(view, &repeat);
    }
    QTest::keyRelease(view, Qt::Key_Return);
    QCOMPARE(s.w->Report->Memo1->toPlainText(), QString("Ben tries hard."));
}

void TestKeyboard::firstViewWaitsForTheStudent() {
    Started s;
    QVERIFY(s.active);
    SectionView* first = s.w->Sections->SynEdit(0);
    Keyboard keys;
    // Name box, gender, then the first view: with no student it takes no key.
    QVERIFY(keys.Press(Qt::Key_Tab));
    QVERIFY(keys.Press(Qt::Key_Tab));
    QCOMPARE(FocusName(), QString("SynEdit1"));
    // The value -1 means that no line is highlighted. The view still takes the focus, so Tab goes
    // on working before a student has been entered.
    QCOMPARE(first->HighlightedLine(), -1);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Space})
        QVERIFY(keys.Press(key));
    QCOMPARE(first->HighlightedLine(), -1);
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
    QCOMPARE(s.w->Sections->TabIndex(), 0);
    QVERIFY(s.f.prompts.ShownList().isEmpty());

    // The student typed and chosen by keys: back in the view the first line is highlighted.
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ShiftModifier));
    // Shift+Tab has brought the focus back to the first gender button, and Space checks it. Gender
    // comes before the name here, so the student is complete only once the name is in.
    QVERIFY(keys.Press(Qt::Key_Space));
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ShiftModifier));
    // Typed in small letters on purpose: the report further down must begin with "Cara", so the
    // name is tidied when the focus leaves the box.
    QVERIFY(keys.Type("cara"));
    QVERIFY(keys.Press(Qt::Key_Tab));
    QVERIFY(keys.Press(Qt::Key_Tab));
    QCOMPARE(FocusName(), QString("SynEdit1"));
    QCOMPARE(first->HighlightedLine(), 0);
    QVERIFY(keys.Press(Qt::Key_Down));
    QVERIFY(keys.Press(Qt::Key_Return));
    QCOMPARE(s.w->Report->Memo1->toPlainText(), QString("Cara works well in class."));

    // Copied with the class list shown, the report is cleared, the views filled again with no
    // student, and the next student comes in while the keys are in the view: the highlight
    // shows as soon as the student is whole.
    s.w->MenuItem18->trigger();
    s.w->ClassList->Memo3->setPlainText("Cara, f\nDev, m");
    // Scroll Names took the keys to the list; back to the view.
    QCOMPARE(FocusName(), QString("Memo3"));
    first->setFocus();
    QVERIFY(keys.Press(Qt::Key_Return, Qt::ControlModifier));
    QCOMPARE(s.w->Student->Name(), QString("Dev"));
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
    QCOMPARE(FocusName(), QString("SynEdit1"));
    QCOMPARE(first->HighlightedLine(), 0);
    QVERIFY(keys.Press(Qt::Key_Return));
    QCOMPARE(s.w->Report->Memo1->toPlainText(), QString("Dev tries hard."));
}

void TestKeyboard::highlightReadsInEveryColourSet_data() {
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::newRow("as first set") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("high contrast") << QColor(Qt::black) << QColor(Qt::yellow);
    QTest::newRow("pastel") << QColor(255, 255, 187) << QColor(0, 0, 128);
    // A bar in a fixed blue close to this background would barely show. Only a bar made from the
    // chosen pair of colours can pass this row.
    QTest::newRow("the platform's highlight") << QColor(48, 140, 198) << QColor(Qt::white);
}

void TestKeyboard::highlightReadsInEveryColourSet() {
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    Started s;
    QVERIFY(s.active);
    quillon::test::SetStudent(*s.w, "Ann", Gender::Female);
    SectionView* view = s.w->Sections->SynEdit(0);
    Keyboard keys;
    view->setFocus();
    QVERIFY(keys.Press(Qt::Key_Down));
    // The colours chosen while a line is highlighted, as the Colours dialog does.
    s.w->Values().colours.bankBackground = FromQColor(background);
    s.w->Values().colours.bankText = FromQColor(text);
    s.w->ApplyColourSet();
    // With the focus the highlight is the line in swapped colours across the whole width, as
    // readable as the other lines.
    QCOMPARE(FocusName(), QString("SynEdit1"));
    // Four pixels in from the right edge is beyond the end of these short comments, so a pixel
    // here shows the bar or the background and not part of a letter.
    const int x = view->viewport()->width() - 4;
    const QRect line = view->cursorRect(view->textCursor());
    const int middle = line.center().y();
    QImage image = view->viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(x, middle), text);
    QCOMPARE(image.pixelColor(x, LinePoint(view, 2).y()), background);
    // Letters in the bar must be drawn in the background colour. The scan follows one row of
    // pixels through the middle of the line. A single exact match is enough, because the smoothed
    // edges of letters have colours in between.
    bool letters = false;
    for (int px = 0; px < x && !letters; ++px)
        letters = image.pixelColor(px, middle) == background;
    QVERIFY(letters);
    // Without the focus the line keeps a frame in the text colour on the background, and its
    // letters their own colour: the filled bar shows where the keys are.
    s.w->Report->Memo1->setFocus();
    QVERIFY(!view->hasFocus());
    image = view->viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(x, middle), background);
    // The scan goes up from the middle of the line to three pixels above its top, at a place where
    // there are no letters. The first pixel in the text colour there is the frame's upper edge,
    // and -1 left over means there was none.
    int frameTop = -1;
    for (int y = middle; y >= line.top() - 3 && frameTop < 0; --y)
        if (image.pixelColor(x, y) == text)
            frameTop = y;
    QVERIFY2(frameTop >= 0, "no frame above the line");
    // The same row is tested near the left edge too. With the pixel found near the right, this
    // shows that the frame runs across the view and isn't just a mark at one end.
    QCOMPARE(image.pixelColor(2, frameTop), text);
    // This scan begins at 2, not 0, so that the frame's own side at the left edge can't be taken
    // for a letter. Both are in the text colour once the bar is gone.
    bool ownLetters = false;
    for (int px = 2; px < x && !ownLetters; ++px)
        ownLetters = image.pixelColor(px, middle) == text;
    QVERIFY(ownLetters);
    // Back in the view, the bar again.
    s.w->Sections->SynEdit(0)->setFocus();
    QCOMPARE(view->viewport()->grab().toImage().pixelColor(x, middle), text);
}

void TestKeyboard::sectionKeys_data() {
    QTest::addColumn<QString>("focus");
    // The tabs are counted from 0 and the view names from 1, so index 1 goes with "SynEdit2". The
    // same holds for Alt with a digit: Alt+3 leads to index 2.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("to");
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    const Qt::KeyboardModifiers ctrlShift(Qt::ControlModifier | Qt::ShiftModifier);
    const Qt::KeyboardModifiers alt(Qt::AltModifier);
    QTest::newRow("Ctrl+Tab in a view") << "SynEdit2" << 1 << int(Qt::Key_Tab) << ctrl << 2;
    QTest::newRow("Ctrl+Tab in the name box") << "Edit1" << 1 << int(Qt::Key_Tab) << ctrl << 2;
    QTest::newRow("Ctrl+Tab in the report box") << "Memo1" << 1 << int(Qt::Key_Tab) << ctrl << 2;
    QTest::newRow("Ctrl+Tab from the last goes round")
        << "SynEdit4" << 3 << int(Qt::Key_Tab) << ctrl << 0;
    QTest::newRow("Ctrl+Shift+Tab") << "Memo1" << 2 << int(Qt::Key_Tab) << ctrlShift << 1;
    // Qt turns Shift+Tab from a real keyboard into Key_Backtab, while a synthetic press may still
    // carry Key_Tab with Shift. Both forms are tried, since handling only one would fail either
    // the user or the tests.
    QTest::newRow("Ctrl+Shift+Tab as it comes, back-tab")
        << "SynEdit3" << 2 << int(Qt::Key_Backtab) << ctrlShift << 1;
    QTest::newRow("Ctrl+Shift+Tab from the first goes round")
        << "SynEdit1" << 0 << int(Qt::Key_Backtab) << ctrlShift << 3;
    QTest::newRow("Ctrl+Page Down") << "Memo1" << 0 << int(Qt::Key_PageDown) << ctrl << 1;
    QTest::newRow("Ctrl+Page Up") << "SynEdit3" << 2 << int(Qt::Key_PageUp) << ctrl << 1;
    QTest::newRow("Ctrl+Page Down on a button")
        << "BitBtn2" << 0 << int(Qt::Key_PageDown) << ctrl << 1;
    QTest::newRow("Alt+3") << "Edit1" << 0 << int(Qt::Key_3) << alt << 2;
    QTest::newRow("Alt+1") << "Memo1" << 3 << int(Qt::Key_1) << alt << 0;
    QTest::newRow("Alt+4 in the class list") << "Memo3" << 0 << int(Qt::Key_4) << alt << 3;
    // The tab is already the right one, so the index doesn't change. The key must still move the
    // focus from the report box into the view.
    QTest::newRow("Alt+2 on its own tab") << "Memo1" << 1 << int(Qt::Key_2) << alt << 1;
}

void TestKeyboard::sectionKeys() {
    QFETCH(QString, focus);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, to);
    Started s;
    QVERIFY(s.active);
    // The class list is shown in all rows because one of them starts in its box. The focus is set
    // further down, after the tab, so this step doesn't disturb it.
    s.w->MenuItem18->trigger();
    quillon::test::SetStudent(*s.w, "Ann", Gender::Female);
    s.w->Sections->SetTabIndex(from);
    auto* target = Find<QWidget>(s.w, focus);
    target->setFocus();
    // Confirms that the widget really took the focus. A hidden or disabled one would refuse it,
    // and the key would then be tested from somewhere else without notice.
    QCOMPARE(FocusName(), focus);
    const QString typed = s.w->Report->Memo1->toPlainText();
    Keyboard keys;
    QVERIFY(keys.Press(Qt::Key(key), modifiers));
    QCOMPARE(s.w->Sections->TabIndex(), to);
    // Exactly one view is showing, and it belongs to the new tab. Comparing the whole list also
    // catches an old view left visible under the new one.
    QCOMPARE(VisibleViews(*s.w), QList<int>{to + 1});
    QCOMPARE(FocusName(), QString("SynEdit%1").arg(to + 1));
    QCOMPARE(s.w->Sections->SynEdit(to)->HighlightedLine(), 0);
    // The key went to no box.
    QCOMPARE(s.w->Report->Memo1->toPlainText(), typed);
    QCOMPARE(s.w->Student->Name(), QString("Ann"));
    QVERIFY(s.f.prompts.ShownList().isEmpty());
    // Alt+5 and beyond: this bank has four sections.
    QVERIFY(keys.Press(Qt::Key_5, Qt::AltModifier));
    // Press() returns true because the view received the keys. That nothing came of them shows
    // only in the tab index, which must stay at the row's target.
    QVERIFY(keys.Press(Qt::Key_9, Qt::AltModifier));
    QCOMPARE(s.w->Sections->TabIndex(), to);
}

void TestKeyboard::sectionKeyWithoutStudentShowsMessage() {
    Started s;
    QVERIFY(s.active);
    Keyboard keys;
    // The name is given but not the gender, so only half of what a section change needs is there.
    QVERIFY(keys.Type("Ann"));
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ControlModifier));
    QCOMPARE(s.f.prompts.Texts("message"), QStringList{"Name and gender are both required"});
    QCOMPARE(s.w->Sections->TabIndex(), 0);
    QCOMPARE(VisibleViews(*s.w), QList<int>{1});
    // The change is refused, yet the focus goes from the name box to the view of the section that
    // stays in front.
    QCOMPARE(FocusName(), QString("SynEdit1"));
    // The record is emptied so that the next comparison sees only the second key's message.
    // Otherwise the list would hold the same text twice and fail.
    s.f.prompts.ClearShown();
    QVERIFY(keys.Press(Qt::Key_3, Qt::AltModifier));
    QCOMPARE(s.f.prompts.Texts("message"), QStringList{"Name and gender are both required"});
    QCOMPARE(s.w->Sections->TabIndex(), 0);
}

void TestKeyboard::sectionKeysUnderTheSearch() {
    // The search results stand in the views' place: a section key changes the tab beneath
    // them and leaves the keys in the search.
    Started s;
    QVERIFY(s.active);
    quillon::test::SetStudent(*s.w, "Ann", Gender::Female);
    Keyboard keys;
    QVERIFY(keys.Press(Qt::Key_F, Qt::ControlModifier));
    QCOMPARE(FocusName(), QString("SearchEdit"));
    QVERIFY(keys.Type("homework"));
    QVERIFY(keys.Press(Qt::Key_Tab, Qt::ControlModifier));
    QVERIFY(keys.Press(Qt::Key_3, Qt::AltModifier));
    // Alt+3 names its tab outright, so the result is 2 wherever Ctrl+Tab had left it. The focus is
    // still in the search box, which took neither key as typing.
    QCOMPARE(s.w->Sections->TabIndex(), 2);
    QCOMPARE(FocusName(), QString("SearchEdit"));
    // No section view is visible while the results are up, although the tab index has moved on.
    QCOMPARE(VisibleViews(*s.w), QList<int>{});
    // Closed, the search gives the keys back to the name box they came from, the third
    // section shown.
    QVERIFY(keys.Press(Qt::Key_Escape));
    QCOMPARE(VisibleViews(*s.w), QList<int>{3});
    QCOMPARE(FocusName(), QString("Edit1"));
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
}

void TestKeyboard::classAndReportKeys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<QString>("reportAfter");
    QTest::addColumn<QString>("clipboard");
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    const Qt::KeyboardModifiers ctrlShift(Qt::ControlModifier | Qt::ShiftModifier);
    // The class stands at Ben, the second student, with a report written.
    const QString report("Ben is polite.");
    // Four keys from five places make 20 rows, and the keypad row brings them to 21. The places
    // are a section view, the name box, the two text boxes and a button, since each kind of widget
    // handles keys in its own way and could swallow one.
    for (const QString focus : {"SynEdit2", "Edit1", "Memo1", "Memo3", "BitBtn1"}) {
        const QByteArray at = " in " + focus.toLatin1();
        // Stepping through the class with Ctrl+Down or Ctrl+Up changes only the student. The
        // report stays as written and the clipboard still holds "earlier".
        QTest::newRow("Ctrl+Down" + at)
            << focus << int(Qt::Key_Down) << ctrl << "Cara" << report << "earlier";
        QTest::newRow("Ctrl+Up" + at)
            << focus << int(Qt::Key_Up) << ctrl << "Ann" << report << "earlier";
        // Ctrl+Enter does three things at once: the report goes to the clipboard, the box is
        // emptied and Cara, the next student, comes in.
        QTest::newRow("Ctrl+Enter" + at) << focus << int(Qt::Key_Return) << ctrl << "Cara"
                                         << "" << report;
        // A new paragraph adds one line break at the end of the report, wherever the focus is.
        // Student and clipboard stay as they were.
        QTest::newRow("Ctrl+Shift+N" + at)
            << focus << int(Qt::Key_N) << ctrlShift << "Ben" << report + "\n"
            << "earlier";
    }
    QTest::newRow("Ctrl+keypad Enter") << "SynEdit2" << int(Qt::Key_Enter)
                                       << Qt::KeyboardModifiers(ctrl | Qt::KeypadModifier) << "Cara"
                                       << "" << report;
}

void TestKeyboard::classAndReportKeys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, nameAfter);
    QFETCH(QString, reportAfter);
    QFETCH(QString, clipboard);
    const QString report("Ben is polite.");
    Started s;
    QVERIFY(s.active);
    s.w->MenuItem18->trigger();
    s.w->ClassList->Memo3->setPlainText("Ann, f\nBen, m\nCara, f");
    // These two slots belong to the buttons captioned Restart and Scroll. Starting again and going
    // on by one puts the class at its second line, which leaves a neighbour on each side for the
    // Up and Down rows.
    s.w->ClassList->BitBtn5Click();
    s.w->ClassList->BitBtn9Click();
    QCOMPARE(s.w->Student->Name(), QString("Ben"));
    s.w->Sections->SetTabIndex(1);
    ClickLine(s.w->Sections->SynEdit(1), 0);
    QCOMPARE(s.w->Report->Memo1->toPlainText(), report);
    // A known text marks the clipboard, so a row that should not copy can be told from one that
    // does.
    QApplication::clipboard()->setText("earlier");
    Find<QWidget>(s.w, focus)->setFocus();
    QCOMPARE(FocusName(), focus);
    // The list is kept as it was before the key, because with the focus in its box a key handled
    // as text would add a line there.
    const QString classList = s.w->ClassList->Memo3->toPlainText();

    Keyboard keys;
    QVERIFY(keys.Press(Qt::Key(key), modifiers));
    QCOMPARE(s.w->Student->Name(), nameAfter);
    QCOMPARE(s.w->Report->Memo1->toPlainText(), reportAfter);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
    // No box took the key as typing.
    QCOMPARE(s.w->ClassList->Memo3->toPlainText(), classList);
    QVERIFY(s.f.prompts.ShownList().isEmpty());
}

void TestKeyboard::classKeysWaitForTheClassList() {
    Started s;
    QVERIFY(s.active);
    // The list is filled but its panel isn't shown, since nothing here triggers MenuItem18. The
    // class keys must leave the typed name alone even though there are names they could step to.
    s.w->ClassList->Memo3->setPlainText("Ann, f\nBen, m");
    Keyboard keys;
    QVERIFY(keys.Type("Zoe"));
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up})
        QVERIFY(keys.Press(key, Qt::ControlModifier));
    QCOMPARE(s.w->Student->Name(), QString("Zoe"));
    QCOMPARE(s.w->ClassList->NamePosition, 0);
    // The keys are ignored silently: no message tells the user that the class list is hidden.
    QVERIFY(s.f.prompts.ShownList().isEmpty());
}

void TestKeyboard::copyFromTheNameBoxTidiesTheName() {
    // A click on Copy takes the focus from the name box, which tidies the name before the
    // report log is written; Ctrl+Enter there does the same.
    Started s;
    QVERIFY(s.active);
    const QString log = s.f.Path("reports.txt");
    // The answer must be waiting before the box is ticked, because ticking it asks for the log
    // file at once.
    s.f.prompts.Push(log);
    s.w->Report->CheckBox1->setChecked(true);
    s.w->Student->SetGender(Gender::Male);
    s.w->Report->Memo1->setPlainText("A good term.");
    s.w->Student->Edit1->setFocus();
    Keyboard keys;
    // The blanks and the small letter are what has to be tidied. Ctrl+Enter doesn't move the focus
    // away by itself, so without special care the log would get the name as typed.
    QVERIFY(keys.Type(" ben "));
    QVERIFY(keys.Press(Qt::Key_Return, Qt::ControlModifier));
    QCOMPARE(s.w->Student->Name(), QString("Ben"));
    QCOMPARE(FocusName(), QString("Edit1"));
    const QString written = QString::fromUtf8(AppFixture::ReadFile(log));
    // The log is checked for the tidied name and also for the absence of the raw one, so a log
    // with both in it fails.
    QVERIFY2(written.contains("Ben") && !written.contains(" ben "), qPrintable(written));
    QCOMPARE(QApplication::clipboard()->text(), QString("A good term."));
}

void TestKeyboard::accessKeys_data() {
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    // This is the only row whose control is a label. Its key can't press anything and instead
    // moves the focus to the name box beside it.
    QTest::newRow("Alt+D") << int(Qt::Key_D) << "Label1"
                           << "Student's Name";
    QTest::newRow("Alt+M") << int(Qt::Key_M) << "RadioButton1"
                           << "Male";
    QTest::newRow("Alt+E") << int(Qt::Key_E) << "RadioButton2"
                           << "Female";
    QTest::newRow("Alt+U") << int(Qt::Key_U) << "BitBtn10"
                           << "User Defined";
    QTest::newRow("Alt+P") << int(Qt::Key_P) << "BitBtn3"
                           << "New Paragraph";
    QTest::newRow("Alt+C") << int(Qt::Key_C) << "BitBtn2"
                           << "Copy to Clipboard";
    QTest::newRow("Alt+A") << int(Qt::Key_A) << "BitBtn1"
                           << "Clear";
    QTest::newRow("Alt+V") << int(Qt::Key_V) << "CheckBox1"
                           << "Save as ...";
    QTest::newRow("Alt+I") << int(Qt::Key_I) << "BitBtn7"
                           << "Hide";
    QTest::newRow("Alt+G") << int(Qt::Key_G) << "BitBtn6"
                           << "Go";
    QTest::newRow("Alt+R") << int(Qt::Key_R) << "BitBtn5"
                           << "Restart";
    // This button reads "Clear" just as BitBtn1 does, and the two "Scroll" buttons are alike too.
    // Equal captions need different letters underlined: A and L here, S and O there.
    QTest::newRow("Alt+L") << int(Qt::Key_L) << "BitBtn8"
                           << "Clear";
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "BitBtn9"
                           << "Scroll";
    QTest::newRow("Alt+O") << int(Qt::Key_O) << "BitBtn11"
                           << "Scroll";
}

void TestKeyboard::accessKeys() {
    QFETCH(int, letter);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    Started s;
    QVERIFY(s.active);
    s.w->MenuItem18->trigger();
    auto* target = Find<QWidget>(s.w, control);
    QVERIFY(target);
    // The caption reads as before, its letter underlined.
    QString text;
    // BitBtn is tried first because its text is read through Caption(). Any other button gives its
    // text directly, and what remains is the label. Swapping the first two tests would matter if a
    // BitBtn is also a QAbstractButton.
    if (auto* b = qobject_cast<BitBtn*>(target))
        text = b->Caption();
    else if (auto* b = qobject_cast<QAbstractButton*>(target))
        text = b->text();
    else
        text = qobject_cast<QLabel*>(target)->text();
    QCOMPARE(Shown(text), caption);
    // QKeySequence::mnemonic() finds the letter after the "&" and returns it with Alt. A letter
    // marked in the wrong place fails here even when the visible caption is right.
    QCOMPARE(QKeySequence::mnemonic(text), QKeySequence(Qt::ALT | Qt::Key(letter)));

    // The key does what a click does, wherever the focus is, and nothing is typed.
    s.w->Report->Memo1->setFocus();
    bool pressed = false;
    // The label isn't a button, so nothing is connected for it and `pressed` stays false. Its row
    // is checked by the focus instead.
    if (auto* button = qobject_cast<QAbstractButton*>(target))
        connect(button, &QAbstractButton::clicked, this, [&] { pressed = true; });
    // What the buttons open is answered.
    if (control == "BitBtn10")
        s.f.prompts.Push(Modal<QDialog>([](QDialog*) {}));
    if (control == "CheckBox1")
        s.f.prompts.Push(QString());
    Keyboard keys;
    QVERIFY(keys.Press(Qt::Key(letter), Qt::AltModifier));
    if (control == "Label1") {
        QCOMPARE(FocusName(), QString("Edit1"));
    } else {
        // A button so pressed shows itself pressed a moment first.
        QTRY_VERIFY(pressed);
    }
    // For the two controls that open a box, this shows that the box really came up, since an
    // answer not asked for would still be waiting.
    QVERIFY(s.f.prompts.AllAnswersUsed());
    // Only New Paragraph writes, and no letter is typed.
    QCOMPARE(s.w->Report->Memo1->toPlainText(), QString(control == "BitBtn3" ? "\n" : ""));
}

void TestKeyboard::accessKeysAreTheirOwn() {
    Started s;
    QVERIFY(s.active);
    s.w->MenuItem18->trigger();
    // Every Alt key of the window: the menu titles, the buttons and the captions shown.
    QMap<QKeySequence, QStringList> owners;
    for (QAction* a : s.w->menuBar()->actions())
        owners[QKeySequence::mnemonic(a->text())] << Shown(a->text());
    for (QWidget* widget : s.w->findChildren<QWidget*>()) {
        // Hidden widgets are left out, because their keys can't compete with the ones on show.
        // This asks about visibility within the window, not on the screen.
        if (!widget->isVisibleTo(s.w))
            continue;
        QString text;
        // A label's "&" works as a key only when the label has a buddy to give the focus to. Other
        // labels with text are passed over.
        if (auto* b = qobject_cast<QAbstractButton*>(widget))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(widget); l && l->buddy())
            text = l->text();
        if (!text.isEmpty())
            owners[QKeySequence::mnemonic(text)] << widget->objectName();
    }
    owners.remove(QKeySequence());
    // The 14 controls in accessKeys_data and the menu bar's Alt+F, Alt+N, Alt+T and Alt+H make 18.
    // The limit keeps the loop below from passing on a map that is nearly empty because widgets
    // weren't found.
    QVERIFY2(owners.size() >= 18, qPrintable(QString::number(owners.size())));
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        QVERIFY2(it.value().size() == 1,
                 qPrintable(it.key().toString() + ": " + it.value().join(", ")));
    // Within each menu too.
    for (QMenu* menu : {s.w->FileMenu, s.w->ReportMenu, s.w->ToolsMenu, s.w->HelpMenu}) {
        // Inside an open menu the letters are separate from those of the window, so each menu gets
        // a map of its own. Here a missing access key is an error as well, which is why the empty
        // sequence is looked for and not removed.
        QMap<QKeySequence, QStringList> items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                items[QKeySequence::mnemonic(a->text())] << Shown(a->text());
        QVERIFY2(!items.contains(QKeySequence()),
                 qPrintable(items.value(QKeySequence()).join(", ")));
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            QVERIFY2(it.value().size() == 1,
                     qPrintable(it.key().toString() + ": " + it.value().join(", ")));
    }
}

void TestKeyboard::menusAndShortcuts_data() {
    // A flat list of pairs, with 0 for no modifier. {Key_F, alt, Key_O, 0} is two presses: Alt+F
    // opens the menu, and a plain O chooses in it.
    QTest::addColumn<QList<int>>("presses"); // key, modifiers, key, modifiers, ...
    QTest::addColumn<QString>("shown");      // the kind of box and its text, or "closed"
    const int alt = Qt::AltModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Alt+F, O: Open Comment Bank")
        << QList<int>{Qt::Key_F, alt, Qt::Key_O, 0} << "open";
    QTest::newRow("Ctrl+O") << QList<int>{Qt::Key_O, ctrl} << "open";
    QTest::newRow("F3") << QList<int>{Qt::Key_F3, 0} << "open";
    QTest::newRow("Alt+F, X: Exit") << QList<int>{Qt::Key_F, alt, Qt::Key_X, 0} << "closed";
    QTest::newRow("Ctrl+Q") << QList<int>{Qt::Key_Q, ctrl} << "closed";
    QTest::newRow("Alt+N: Font") << QList<int>{Qt::Key_N, alt} << "font";
    QTest::newRow("Alt+T, O: Options")
        << QList<int>{Qt::Key_T, alt, Qt::Key_O, 0} << "modal Options";
    QTest::newRow("Alt+T, C: Colours")
        << QList<int>{Qt::Key_T, alt, Qt::Key_C, 0} << "modal Colour";
    QTest::newRow("Alt+T, R: Reset All") << QList<int>{Qt::Key_T, alt, Qt::Key_R, 0} << "question";
    QTest::newRow("Alt+H, B: Basic Help")
        << QList<int>{Qt::Key_H, alt, Qt::Key_B, 0} << "modal Help";
    QTest::newRow("F1") << QList<int>{Qt::Key_F1, 0} << "modal Help";
    QTest::newRow("Alt+H, K: Keyboard")
        << QList<int>{Qt::Key_H, alt, Qt::Key_K, 0} << "modal Keyboard";
    QTest::newRow("Alt+H, A: About") << QList<int>{Qt::Key_H, alt, Qt::Key_A, 0} << "modal About";
    QTest::newRow("Ctrl+E: Edit Comment Bank")
        << QList<int>{Qt::Key_E, ctrl} << "modal Edit Comment Bank";
    QTest::newRow("Alt+T, E: Edit Comment Bank")
        << QList<int>{Qt::Key_T, alt, Qt::Key_E, 0} << "modal Edit Comment Bank";
    // With nothing in the report there is nothing to keep: it says so.
    QTest::newRow("Ctrl+Shift+B: Add to Bank")
        << QList<int>{Qt::Key_B, ctrl | int(Qt::ShiftModifier)} << "message";
}

void TestKeyboard::menusAndShortcuts() {
    QFETCH(QList<int>, presses);
    QFETCH(QString, shown);
    Started s;
    QVERIFY(s.active);
    bool keyboardPage = false;
    QString title;
    // The answers are queued before the keys because a box is asked for while the key press is
    // still being handled. With nothing queued there would be no one to answer it. Each kind of
    // box needs an answer of its own type.
    if (shown == "open")
        s.f.prompts.Push(QString());
    if (shown == "question")
        s.f.prompts.Push(false);
    if (shown == "font")
        s.f.prompts.Push(QFont(QStringList{})); // cancelled
    if (shown.startsWith("modal"))
        s.f.prompts.Push(Modal<QDialog>([&](QDialog* d) {
            title = d->windowTitle();
            // The cast gives null for the other dialogs, so `keyboardPage` stays false for them.
            // The page constant counts from 1 and the list of pages from 0, hence the minus one.
            if (auto* help = qobject_cast<Thelp*>(d))
                keyboardPage =
                    help->ShowsKeyboardPage() && help->Memos[Thelp::kKeyboardPage - 1]->isVisible();
        }));
    Keyboard keys;
    // After the first pair has opened a menu, Keyboard::Target() finds it as the active popup, so
    // the next letter goes to the menu and not to the name box.
    for (int i = 0; i + 1 < presses.size(); i += 2)
        QVERIFY(keys.Press(Qt::Key(presses[i]), Qt::KeyboardModifiers(presses[i + 1])));
    QVERIFY(!QApplication::activePopupWidget());
    if (shown == "closed") {
        QVERIFY(!s.w->isVisible());
        QVERIFY(QFile::exists(s.f.SettingsPath()));
        return;
    }
    QVERIFY(s.w->isVisible());
    const QList<ScriptedPrompts::Shown>& list = s.f.prompts.ShownList();
    QCOMPARE(list.size(), 1);
    // The first word is the kind of box and the rest is its title: "modal Edit Comment Bank"
    // splits into "modal" and "Edit Comment Bank". A row of one word, such as "open", has no title
    // to check.
    QCOMPARE(list[0].kind, shown.section(' ', 0, 0));
    QVERIFY(s.f.prompts.AllAnswersUsed());
    if (list[0].kind == "modal") {
        QVERIFY2(title.contains(shown.section(' ', 1)), qPrintable(title));
        // An equality, not just a check for the keyboard row: Basic Help and F1 open the same
        // dialog and must not land on the keyboard page.
        QCOMPARE(keyboardPage, shown == "modal Keyboard");
    }
}

void TestKeyboard::specifiedKeysFromAView_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("F1") << int(Qt::Key_F1) << "modal";
    QTest::newRow("F3") << int(Qt::Key_F3) << "open";
    QTest::newRow("F4") << int(Qt::Key_F4) << "modal";
    QTest::newRow("F5") << int(Qt::Key_F5) << "modal";
    // An empty text means that the key opens no box. F6 shows the class list and Esc empties it,
    // and each effect is checked by itself in the test.
    QTest::newRow("F6") << int(Qt::Key_F6) << "";
    QTest::newRow("Esc with the class list") << int(Qt::Key_Escape) << "";
}

void TestKeyboard::specifiedKeysFromAView() {
    // The keys the window always had still work from a view that now takes keys itself.
    QFETCH(int, key);
    QFETCH(QString, shown);
    Started s;
    QVERIFY(s.active);
    // Esc has something to empty only when the class list is showing. For the other keys it stays
    // hidden, which also lets F6 be seen to show it.
    if (key == Qt::Key_Escape)
        s.w->MenuItem18->trigger();
    quillon::test::SetStudent(*s.w, "Ann", Gender::Female);
    s.w->Sections->SetTabIndex(1);
    s.w->Sections->SynEdit(1)->setFocus();
    // An answer is queued for every row, even where no box is expected, so a wrong box is recorded
    // and fails the comparison instead of blocking the run. For that reason this test doesn't ask
    // whether all answers were used.
    s.f.prompts.Push(shown == "open" ? ScriptedPrompts::Answer(QString())
                                     : ScriptedPrompts::Answer(Modal<QDialog>([](QDialog*) {})));
    Keyboard keys;
    QVERIFY(keys.Press(Qt::Key(key)));
    const QStringList kinds = [&] {
        QStringList out;
        for (const auto& box : s.f.prompts.ShownList())
            out << box.kind;
        return out;
    }();
    QCOMPARE(kinds, shown.isEmpty() ? QStringList{} : QStringList{shown});
    if (key == Qt::Key_F6)
        QVERIFY(s.w->ClassList->isVisible());
    // Here no class file is open, and Esc clears the list. habitKeysKeepAnOpenClass covers the
    // other case, where an open class must survive the same key.
    if (key == Qt::Key_Escape)
        QVERIFY(s.w->ClassList->Memo3->toPlainText().isEmpty());
    QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
}

void TestKeyboard::wholeClassByKeyboard_data() {
    QTest::addColumn<bool>("jumpForward");
    QTest::newRow("Jump Forward on") << true;
    QTest::newRow("Jump Forward off") << false;
}

void TestKeyboard::wholeClassByKeyboard() {
    QFETCH(bool, jumpForward);
    Started s(kBank, jumpForward);
    QVERIFY(s.active);
    struct Pupil {
        QString name;
        Gender gender;
    };
    const QList<Pupil> pupils = {
        {"Amelia Hart", Gender::Female},     {"Ben Okafor", Gender::Male},
        {"Chloe Nguyen", Gender::Female},    {"Daniel Price", Gender::Male},
        {"Ella Fitzgerald", Gender::Female}, {"Farhan Ali", Gender::Male},
        {"Grace O'Neill", Gender::Female},   {"Harry Jones", Gender::Male}};
    QString classList;
    // Each pupil becomes a line such as "Amelia Hart, f", the form in which the class list gives
    // both name and gender.
    for (const Pupil& p : pupils)
        classList += p.name + (p.gender == Gender::Female ? ", f\n" : ", m\n");
    QApplication::clipboard()->setText(classList);

    Keyboard keys;
    // The class list: shown with F6, reached by Tab, the list pasted over its start text.
    QVERIFY(keys.Press(Qt::Key_F6));
    // The limit on the count ends the walk if Tab never reaches the list, and the check after it
    // then fails with the name of the widget where it stopped.
    while (FocusName() != "Memo3" && keys.count < 30)
        QVERIFY(keys.Press(Qt::Key_Tab));
    QCOMPARE(FocusName(), QString("Memo3"));
    // Selecting all first makes the paste replace the text the box starts with. Otherwise that
    // text would stay and be read as more students.
    QVERIFY(keys.Press(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(keys.Press(Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(s.w->ClassList->Memo3->toPlainText(), classList);
    // The next student, with no name yet, is the first; Alt+1 takes the keys to the first
    // section.
    QVERIFY(keys.Press(Qt::Key_Down, Qt::ControlModifier));
    QVERIFY(keys.Press(Qt::Key_1, Qt::AltModifier));
    QCOMPARE(FocusName(), QString("SynEdit1"));

    // Each student gets a comment from every section, a different line for each.
    const QStringList sections[4] = {
        {"# tries hard.", "# works well in class.", "^ never gives up.", "~ effort is steady."},
        {"# is polite.", "^ listens well.", "~ manners are good."},
        {"~ homework is on time.", "# hands homework in late."},
        {"# should read more.", "^ should check ~ work."}};
    // Works out the expected sentence independently of the program. For Ben Okafor "^ should check
    // ~ work." becomes "he should check his work.", and the capital put on last gives "He should
    // check his work.". The capital must come after the replacements, because the first character
    // may be one of the signs.
    const auto expand = [](QString line, const Pupil& p) {
        const bool female = p.gender == Gender::Female;
        line.replace('~', female ? "her" : "his").replace('^', female ? "she" : "he");
        line.replace('#', p.name);
        line[0] = line[0].toUpper();
        return line;
    };
    QList<int> keysPerReport;
    for (int n = 0; n < pupils.size(); ++n) {
        const Pupil& pupil = pupils[n];
        QCOMPARE(s.w->Student->Name(), pupil.name);
        QCOMPARE(s.w->Student->CurrentGender(), pupil.gender);
        QCOMPARE(s.w->Sections->TabIndex(), 0);
        // For the first pupil Alt+1 brought the keys here. For the later ones this checks that
        // Ctrl+Enter went back to the first section by itself.
        QCOMPARE(FocusName(), QString("SynEdit1"));
        const int before = keys.count;
        QStringList expected;
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(s.w->Sections->SynEdit(k)->HighlightedLine(), 0);
            // The first comment names the student, as the check before Copy wants.
            const int line = k == 0 ? n % 2 : (n + k) % sections[k].size();
            for (int d = 0; d < line; ++d)
                QVERIFY(keys.Press(Qt::Key_Down));
            // Odd pupils are written with Space and even ones with Enter, so both keys are used
            // through whole reports.
            QVERIFY(keys.Press(n % 2 ? Qt::Key_Space : Qt::Key_Return));
            expected << expand(sections[k][line], pupil);
            // With Jump Forward off the next section has to be asked for. After the last one the
            // key is left out, because Ctrl+Tab would go round to the first section.
            if (!jumpForward && k < 3)
                QVERIFY(keys.Press(Qt::Key_Tab, Qt::ControlModifier));
            // After the first choice, k is 0 and the focus is in SynEdit2. After the last, min(4,
            // 3) + 1 gives SynEdit4: there is no section to go on to, so the keys stay.
            QCOMPARE(FocusName(), QString("SynEdit%1").arg(std::min(k + 1, 3) + 1));
        }
        QCOMPARE(s.w->Report->Memo1->toPlainText(), expected.join(' '));
        QVERIFY(keys.Press(Qt::Key_Return, Qt::ControlModifier));
        // Ctrl+Enter is included. Ben's report takes 4 Downs, 4 choices and 1 copy, which is 9
        // keys, and with Jump Forward off 3 more for the sections, which makes 12.
        keysPerReport << keys.count - before;
        QCOMPARE(QApplication::clipboard()->text(), expected.join(' '));
        // The next student is in, the report empty, the keys in the first section.
        QVERIFY(s.w->Report->Memo1->toPlainText().isEmpty());
    }
    // The message comes once, after the last pupil's copy. As the list is compared whole, it also
    // shows that no other message interrupted the run.
    QCOMPARE(s.f.prompts.Texts("message"), QStringList{"No More Names"});
    QVERIFY(s.w->Student->Name().isEmpty());
    // Only reported, not checked: the counts depend on which lines the test picks. The text built
    // by the inner function lives until the call has finished, so the pointer passed to qInfo
    // stays valid.
    qInfo("keys for each report: %s", qPrintable([&] {
              QStringList out;
              for (int k : keysPerReport)
                  out << QString::number(k);
              return out.join(' ');
          }()));
}

void TestKeyboard::habitKeysKeepAnOpenClass_data() {
    QTest::addColumn<QString>("focus");
    // "Form1" stands for the window itself, for keys that come while no control in it is the
    // target.
    for (const char* focus : {"Edit1", "RadioButton1", "SynEdit1", "SynEdit2", "Memo1", "CheckBox1",
                              "Memo3", "BitBtn8", "Form1"})
        QTest::newRow(focus) << QString(focus);
}

void TestKeyboard::habitKeysKeepAnOpenClass() {
    // A class of ten, three reports copied, the fourth begun: Esc, Enter, Ctrl+Z and Esc again
    // where the focus stands take no student out of the class, move to no other student and put
    // no text under another student.
    QFETCH(QString, focus);
    Started s;
    QVERIFY(s.active);
    const QStringList ten = {"Amelia Hart, f", "Ben Cole, m",  "Cara Diaz, f", "Dev Patel, m",
                             "Ella Fox, f",    "Finn Gray, m", "Gina Holt, f", "Hal Ives, m",
                             "Iris Jay, f",    "Jack King, m"};
    s.w->ClassList->Memo3->setPlainText(ten.join('\n'));
    // Making a new class asks for the file first and for the name and subject second. The answers
    // are used in that order, so the two pushes must not be swapped.
    s.f.prompts.Push(s.f.Path("8C.qclass"));
    // The class's name and subject asked next, taken as offered.
    s.f.prompts.Push(ScriptedPrompts::Accepted());
    s.w->Classes->NewClassItem->trigger();
    ClassSession& session = s.w->Classes->Session();
    QVERIFY(session.IsOpen());
    for (int i = 0; i < 3; ++i) {
        // The lines alternate 0, 1, 0, so Amelia and Cara both get "# tries hard." and differ only
        // in the name. Ben gets the other line that names the student.
        ClickLine(s.w->Sections->SynEdit(0), i % 2); // comments naming the student
        // Cara's report is Amelia's comment again: Copy asks first, and is told to copy.
        if (i == 2)
            s.f.prompts.Push(true);
        s.w->Report->BitBtn2->click();
    }
    QCOMPARE(s.w->Student->Name(), QString("Dev Patel"));
    ClickLine(s.w->Sections->SynEdit(0), 1);
    const QString dev = s.w->Report->Memo1->toPlainText();
    // SaveNow() comes first so that the report on the screen is taken into the session before its
    // reports are read. The student's name stands in front of each text, so a text that moved to
    // another student changes the comparison.
    const auto saved = [&session] {
        session.SaveNow();
        QStringList out;
        for (const MemberReport& m : session.Reports())
            out << QString::fromStdString(m.student.name + ": " + m.report.text);
        return out;
    };
    const QStringList before = saved();
    QCOMPARE(before.size(), 10);

    // The second section's view, made when its tab is first chosen.
    s.w->Sections->SynEdit(1);
    // findChild() looks only below the window and can't return the window itself, so that row is
    // handled apart.
    QWidget* target =
        focus == "Form1" ? static_cast<QWidget*>(s.w) : s.w->findChild<QWidget*>(focus);
    QVERIFY(target);
    if (focus == "SynEdit2") {
        // A view with no line highlighted yet.
        s.w->Sections->SetTabIndex(1);
        QVERIFY(target->isVisible());
    }
    target->setFocus();
    if (focus == "Memo3")
        s.w->ClassList->Memo3->moveCursor(QTextCursor::Start);
    // The order follows the habit: leave, confirm, undo, leave again. Ctrl+Z after Enter could
    // undo more than the Enter, and the second Esc meets whatever state the others have left.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> habit = {{Qt::Key_Escape, none},
                                                                {Qt::Key_Return, none},
                                                                {Qt::Key_Z, Qt::ControlModifier},
                                                                {Qt::Key_Escape, none}};
    for (const auto& [key, modifiers] : habit) {
        // The list's own Clear, pressed by Enter, asks first; the safe answer keeps the class.
        if (focus == "BitBtn8" && key == Qt::Key_Return)
            s.f.prompts.Push(false);
        // The focus is looked up again for each key because the one before may have moved it. If
        // nothing has the focus, the row's own widget gets the key.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, key,
                        modifiers);
        // Lets work put off until after the key, such as queued signals, run before the checks. A
        // change that came late would otherwise be blamed on the next key.
        QCoreApplication::processEvents();
        const QString pressed = QKeySequence(key | modifiers).toString();
        QVERIFY2(s.w->Student->Name() == "Dev Patel", qPrintable(pressed));
        // Checked along with the name, because the class could stand at another line while the
        // name box still showed Dev, or the other way round.
        QVERIFY2(session.CurrentLine() == 3, qPrintable(pressed));
        QVERIFY2(session.StudentCount() == 10, qPrintable(pressed));
        // Read anew after each key, so a failure names the key that did the harm and not just the
        // end result.
        const QStringList now = saved();
        for (int i = 0; i < now.size(); ++i) {
            // Enter in a section view adds a comment to the open report, and in the report box a
            // line break, so Dev's text may be longer but must still begin as it did. White space
            // at its end is left out of the comparison. The other nine must match exactly.
            if (i == 3) // Dev's own report may have grown by a comment or a line break
                QVERIFY2(now[i].startsWith(before[i].trimmed()),
                         qPrintable(pressed + " " + now[i]));
            else
                QVERIFY2(now[i] == before[i], qPrintable(pressed + " " + now[i]));
        }
    }
    QVERIFY(s.f.prompts.AllAnswersUsed());
    // The class list itself must still hold the ten lines in their order, whichever widget had the
    // keys.
    QCOMPARE(s.w->ClassList->Lines(), ten);
    QVERIFY(s.w->Report->Memo1->toPlainText().startsWith(dev));
}

// Supplies the program's main() for this class. The generated .moc file is included after it
// because the class with Q_OBJECT is declared in a .cpp file, and its meta-object code must see
// that declaration.
QUILLON_GUI_TEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
