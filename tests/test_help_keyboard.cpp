// The help window's "Keyboard" page: every key of the program, shown alone when asked for, with
// the four tabbed pages as they were.
#include "support/gui_test_main.h"
#include "info/help_window.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <algorithm>

using namespace quillon;

namespace {

// Page numbers count from 1 while Memos counts from 0, hence i + 1. isVisible() is true only when
// the page and every widget above it are shown, so a closed window gives an empty list. The
// numbers come out in rising order, which lets callers compare the whole list and so check the
// hidden pages as well as the shown one.
QList<int> VisiblePages(const Thelp& help) {
    QList<int> out;
    for (int i = 0; i < static_cast<int>(help.Memos.size()); ++i)
        if (help.Memos[i]->isVisible())
            out << i + 1;
    return out;
}

} // namespace

// Qt Test runs everyKeyListed once for each row of everyKeyListed_data, pairing the two by name.
// keyboardPage takes one window through its states in order, while the rows only read the page's
// text and need no window.
class TestHelpKeyboard : public QObject {
    Q_OBJECT
  private slots:
    void keyboardPage();
    void everyKeyListed_data();
    void everyKeyListed();
};

// The order of the steps matters: the third tab is chosen before the keys page is asked for, so
// that opening the window again can show that this choice was kept.
void TestHelpKeyboard::keyboardPage() {
    Thelp help(nullptr);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // Tab i leads to page i + 1. The size of this list also bounds the loops below, and the count
    // check in tabsAsBefore makes a fifth tab fail the test.
    const QStringList captions = {"Introduction", "Make my own Comments", "Contribute comments",
                                  "More..."};
    // QCOMPARE and QVERIFY leave only the function they stand in. A failure here ends the lambda
    // and is recorded, but keyboardPage itself carries on with its next line.
    auto tabsAsBefore = [&] {
        QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
        QVERIFY(help.TabControl1->isVisible());
        QCOMPARE(help.TabControl1->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(help.TabControl1->tabText(i), captions[i]);
        QVERIFY(!help.ShowsKeyboardPage());
    };
    tabsAsBefore();
    // tabRect gives the tab's place in the tab bar's own coordinates, which mouseClick expects for
    // that widget. Index 2 is "Contribute comments", so page 3 must show.
    QTest::mouseClick(help.TabControl1, Qt::LeftButton, {}, help.TabControl1->tabRect(2).center());
    QCOMPARE(VisiblePages(help), QList<int>{3});

    // Asked for, the keys page shows alone, filling the window under its own title.
    help.ShowKeyboardPage();
    QVERIFY(help.ShowsKeyboardPage());
    QCOMPARE(help.windowTitle(), QStringLiteral("Keyboard"));
    QVERIFY(!help.TabControl1->isVisible());
    // kKeyboardPage is a page number counted from 1 like those of VisiblePages, so the index into
    // Memos on the next line takes 1 off.
    QCOMPARE(VisiblePages(help), QList<int>{Thelp::kKeyboardPage});
    QPlainTextEdit* page = help.Memos[Thelp::kKeyboardPage - 1];
    QCOMPARE(page->objectName(), QStringLiteral("Memo5"));
    // geometry() is measured from the parent's corner and rect() starts at 0,0, so the two agree
    // only if the page begins in the corner and has the window's full size.
    QCOMPARE(page->geometry(), help.rect());
    // This ties the shown page to PageText, the text everyKeyListed searches. Without it those
    // rows could pass while the window showed something else.
    QCOMPARE(page->toPlainText(), Thelp::PageText(Thelp::kKeyboardPage));
    QVERIFY(page->isReadOnly());
    // The list is longer than the window: it scrolls.
    QVERIFY(page->verticalScrollBar()->isVisible());

    // Closed, the window opens again as Basic Help shows it, on the tab chosen last.
    help.close();
    // The same object is shown again, so closing must only hide the window. It is a local variable
    // here and must not delete itself on close.
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    tabsAsBefore();
    // Index 2 is the tab clicked before the keys page was asked for; showing that page must not
    // move the tab bar's choice.
    QCOMPARE(help.TabControl1->currentIndex(), 2);
    QCOMPARE(VisiblePages(help), QList<int>{3});
    // No tab leads to the keys page, and the first four pages are as they were.
    for (int i = 0; i < captions.size(); ++i) {
        // The current tab is 2 when the loop starts at 0, so each of the four calls is a real
        // change of tab and has to switch the page.
        help.TabControl1->setCurrentIndex(i);
        QCOMPARE(VisiblePages(help), QList<int>{i + 1});
        // Only the page at index 3, "More...", may be edited; the other three are read-only.
        QCOMPARE(help.Memos[i]->isReadOnly(), i != 3);
    }
}

// Wording changed in PageText has to be changed here too. Where two rows have the same keys, as
// with "Delete:" or "Esc:", the action tells them apart, since a line must match both parts.
void TestHelpKeyboard::everyKeyListed_data() {
    // The colon belongs to the keys and marks where they end: "Ctrl+N:" does not match a line that
    // starts "Ctrl+N or Insert:".
    QTest::addColumn<QString>("keys");   // how a line of the page starts
    // A fragment found anywhere in the line is enough, but upper and lower case must agree.
    QTest::addColumn<QString>("action"); // what the same line says the keys do
    QTest::newRow("F1") << "F1:"
                        << "Basic Help";
    QTest::newRow("F3, Ctrl+O") << "F3 or Ctrl+O:"
                                << "Open Comment Bank";
    QTest::newRow("Ctrl+Q") << "Ctrl+Q:"
                            << "Exit";
    QTest::newRow("F4") << "F4:"
                        << "Options";
    QTest::newRow("F5") << "F5:"
                        << "Colours";
    QTest::newRow("F6") << "F6:"
                        << "Scroll Names";
    QTest::newRow("F7") << "F7:"
                        << "Check Spelling";
    QTest::newRow("F8") << "F8:"
                        << "Class Reports";
    QTest::newRow("Ctrl+F") << "Ctrl+F:"
                            << "search";
    QTest::newRow("Ctrl+,") << "Ctrl+, (comma):"
                            << "Preferences";
    QTest::newRow("Ctrl+N") << "Ctrl+N:"
                            << "New Class";
    QTest::newRow("Ctrl+Shift+O") << "Ctrl+Shift+O:"
                                  << "Open Class";
    QTest::newRow("Up, Down") << "Up / Down:"
                              << "highlight the comment";
    QTest::newRow("Page Up, Page Down") << "Page Up / Page Down:"
                                        << "move the highlight";
    QTest::newRow("Home, End") << "Home / End:"
                               << "highlight the first / last comment";
    QTest::newRow("Enter, Space") << "Enter or Space:"
                                  << "add the highlighted comment";
    QTest::newRow("Ctrl+Tab") << "Ctrl+Tab / Ctrl+Shift+Tab:"
                              << "next / previous section";
    QTest::newRow("Ctrl+Page Down") << "Ctrl+Page Down / Ctrl+Page Up:"
                                    << "next / previous section";
    QTest::newRow("Alt+1 to Alt+9") << "Alt+1 to Alt+9:"
                                    << "sections 1 to 9";
    QTest::newRow("Ctrl+Down, Ctrl+Up") << "Ctrl+Down / Ctrl+Up:"
                                        << "next / previous student";
    QTest::newRow("Ctrl+Enter") << "Ctrl+Enter:"
                                << "Copy to Clipboard";
    QTest::newRow("Ctrl+Shift+N") << "Ctrl+Shift+N:"
                                  << "New Paragraph";
    QTest::newRow("Tab, Shift+Tab") << "Tab / Shift+Tab:"
                                    << "next / previous control";
    // "Enter:" cannot be satisfied by the line for "Enter or Space:", because the colon must
    // follow at once.
    QTest::newRow("Enter with the class list") << "Enter:"
                                               << "Restart";
    QTest::newRow("Esc with the class list") << "Esc:"
                                             << "Clear";
    // The editor's line starts "Ctrl+Z / Ctrl+Y:", so it does not count for this row.
    QTest::newRow("Ctrl+Z") << "Ctrl+Z:"
                            << "undo";
    QTest::newRow("menus") << "Alt+F, Alt+T, Alt+H:"
                           << "File, Tools and Help menus";
    QTest::newRow("Alt+N") << "Alt+N:"
                           << "Font";
    QTest::newRow("access keys") << "Alt and the underlined letter of a button:"
                                 << "presses it";
    QTest::newRow("Delete in a section") << "Delete:"
                                         << "take the highlighted comment out of the report";
    QTest::newRow("Left, Right") << "Left / Right:"
                                 << "scroll a long comment sideways";
    QTest::newRow("Ctrl+C") << "Ctrl+C:"
                            << "copy the highlighted comment";
    QTest::newRow("Ctrl+E") << "Ctrl+E:"
                            << "Edit Comment Bank";
    QTest::newRow("Ctrl+Shift+B") << "Ctrl+Shift+B:"
                                  << "Add to Bank";
    // The bank editor's own keys.
    QTest::newRow("editor: add line") << "Ctrl+N or Insert:"
                                      << "add a line";
    QTest::newRow("editor: edit line") << "F2 or Enter:"
                                       << "edit the selected line";
    QTest::newRow("editor: delete") << "Delete:"
                                    << "delete the selected line";
    QTest::newRow("editor: duplicate") << "Ctrl+D:"
                                       << "duplicate";
    QTest::newRow("editor: move line") << "Ctrl+Up / Ctrl+Down:"
                                       << "move the selected line";
    QTest::newRow("editor: sort") << "Ctrl+Shift+A:"
                                  << "sort";
    // The same keys stand for "New Paragraph" further up; here the line must speak of adding a
    // section.
    QTest::newRow("editor: add section") << "Ctrl+Shift+N:"
                                         << "add a section";
    QTest::newRow("editor: rename section") << "Ctrl+R:"
                                            << "rename the section";
    QTest::newRow("editor: remove section") << "Ctrl+Shift+Delete:"
                                            << "remove the section";
    QTest::newRow("editor: move section") << "Ctrl+Shift+Up / Ctrl+Shift+Down:"
                                          << "move the section";
    QTest::newRow("editor: undo, redo") << "Ctrl+Z / Ctrl+Y:"
                                        << "undo / redo a change to the bank";
    QTest::newRow("editor: save") << "Ctrl+S:"
                                  << "save the bank";
    QTest::newRow("editor: close") << "Esc:"
                                   << "close the editor";
}

// PageText is called without a Thelp object, so no window is built for these rows.
void TestHelpKeyboard::everyKeyListed() {
    QFETCH(QString, keys);
    QFETCH(QString, action);
    const QStringList lines = Thelp::PageText(Thelp::kKeyboardPage).split('\n');
    // One matching line is enough, wherever it stands on the page; the order of the lines is not
    // checked.
    const bool listed = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
        // The keys must stand at the very start of the line with a blank after them: for F1 the
        // line has to begin "F1: ". Indenting a line, or wrapping its action onto the next one,
        // makes the row fail.
        return line.startsWith(keys + QLatin1Char(' ')) && line.contains(action);
    });
    // The message gives both parts of the missing line, for example "F1: ... Basic Help".
    QVERIFY2(listed, qPrintable(keys + " ... " + action));
}

// keyboardPage creates real widgets, which Qt allows only once an application object exists, so an
// appless main would not do here.
QUILLON_GUI_TEST_MAIN(TestHelpKeyboard)
#include "test_help_keyboard.moc"
