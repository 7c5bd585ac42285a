// The main window: start-up, banks in tabs, the section tabs and composing a report.
#include "bank/section_area.h"
#include "classlist/class_list_panel.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "support/app_fixture.h"
#include "support/find.h"
#include "support/gui_test_main.h"
#include "support/window_helpers.h"
#include "workbook/class_work.h"

#include "bank/bank_text.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "common/shared_values.h"
#include "widgets/bitbtn.h"
#include "widgets/colour.h"
#include "widgets/readable_colour.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

using namespace quillon;
using quillon::test::AppFixture;
using quillon::test::ClickLine;
using quillon::test::Find;
using quillon::test::LinePoint;
using quillon::test::SetStudent;
using quillon::test::VisibleViews;

namespace {

// Makes a bank in the shape the loader reads: one heading line, then for each section a title
// line, a single comment and a line holding just a double quote, which ends the section. Section s
// carries its own number in both title and comment, so "Sam comment 2." in a report proves that
// the line came from the second tab.
QByteArray BankOfSections(int count, const QByteArray& after = {}) {
    QByteArray bank = "// Many sections\r\n";
    // Numbers run from 1 while tabs and SynEdit() count from 0, so "Title 3" is the caption at tab
    // index 2.
    for (int s = 1; s <= count; ++s) {
        bank += "Title " + QByteArray::number(s) + "\r\n";
        bank += "# comment " + QByteArray::number(s) + ".\r\n";
        bank += "\"\r\n";
    }
    return bank + after;
}

// Puts the bank in the fixture's folder and gives back its path, ready for the settings file or
// for a scripted open dialog. A test that needs two banks side by side gives the second a name of
// its own.
QString BankPath(AppFixture& f, const QByteArray& bytes, const QString& name = "bank.txt") {
    return f.WriteFile(name, bytes);
}

// A caption as shown: an access key's "&" is not seen, "&&" shows one "&".
QString Shown(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The bound check keeps an "&" that ends the caption, as there is nothing after it to
        // mark. "E&xit" gives "Exit"; in "A && B" the first "&" is stepped over and the second is
        // copied, giving "A & B".
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

// Splits strictly at CRLF, so a line ended by LF alone would stay joined to the next and upset the
// counts and indexes the tests rely on.
QStringList FileLines(const QString& path) {
    const QString text = QString::fromUtf8(AppFixture::ReadFile(path));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // A file that ends in CRLF splits into one empty piece too many. Dropping just that piece
    // makes 25 written lines count as 25, while a blank line before the end still counts.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared. A slot whose name ends in _data
// fills the table for the test of the same name, which then runs once for each row. Tests that
// need the window build their own AppFixture, so settings, banks and scripted answers do not pass
// from one to the next.
class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void firstStartWithoutSettingsFile();
    void storedBankIsReloaded();
    void storedBankOverFifteenSectionsWarnsLast();
    void missingStoredBankIsReportedAndForgotten();
    void emptySettingsFileKeepsColoursAndAsksForBank();
    void badNumberLineShowsErrorAndWindowOpens();
    void controlsCarryTheirNamesAndCaptions();
    void stockGlyphsAreTheStyles_data();
    void stockGlyphsAreTheStyles();
    void hiddenViewsMadeWhenFirstShown();
    void tabChanges_data();
    void tabChanges();
    void reentrantTabChangeShowsMessageOnce();
    void settingTabIndexOutOfRangeOrSameIsIgnored();
    void composeAcrossTabs_data();
    void composeAcrossTabs();
    void firstViewGuard_data();
    void firstViewGuard();
    void clickBelowLastLineTakesLastLine();
    void appendedCommentCanBeUndone();
    void secondBankReplacesEveryTabAndView();
    void emptyTitleKeepsItsOwnTab();
    void openDialogCancelledChangesNothing();
    void fKeysWorkWhereverTheFocusIs();
    void exitWritesSettings();
    void bankMarkupAndEncodingShownAsText();
    void fileNamesWithMarkupShownAsText();
    void textBreakCharactersKeepCommentWhole_data();
    void textBreakCharactersKeepCommentWhole();
    void unreadableBankShowsErrorAndKeepsTabs();
    void quickSecondClick_data();
    void quickSecondClick();
    void releaseAwayFromView_data();
    void releaseAwayFromView();
    void folderAtStoredPathCountsAsMissing();
    void longTitleAndHeaderShownCutShort();
    void cutShort_data();
    void cutShort();
    void saveAsCaptionReadable();
};

// With no settings file the built-in values apply and start-up is silent. That differs from an
// empty settings file, which is read as it stands and leads to a message about the bank.
void TestMainWindow::firstStartWithoutSettingsFile() {
    AppFixture f;
    TForm1& w = f.Start();
    QCOMPARE(w.windowTitle(), QString("Quillon"));
    // With no bank to load, the first view holds the five lines of starting help instead of
    // comments.
    QCOMPARE(w.Sections->SynEdit(0)->Lines().size(), 5);
    QCOMPARE(w.Sections->SynEdit(0)->Lines().first(), QString("To Start :"));
    QVERIFY(w.Sections->SynEdit(0)->Lines().last().startsWith("Any Questions please email "));
    QCOMPARE(w.Student->Label7->text(), QString("~ = his / her"));
    QCOMPARE(w.Student->Label8->text(), QString("^ = he / she"));
    QCOMPARE(w.Student->Label9->text(), QString("* = him / her"));
    QCOMPARE(w.Student->Label6->text(), QString("# = Student Name"));
    QCOMPARE(w.Report->StatusPanels[0]->text(), QString("Characters = "));
    QCOMPARE(w.Report->StatusPanels[1]->text(), QString("Words = "));
    // Until a bank is loaded, the bank's panel points a newcomer to the keys and the class
    // files, by the menu items' own names.
    QCOMPARE(w.Report->StatusPanels[2]->text(),
             QString("New here? See Help > Keyboard and File > New Class."));
    QCOMPARE(Shown(w.KeyboardItem->text()), QString("Keyboard"));
    QCOMPARE(Shown(w.Classes->NewClassItem->text()), QString("New Class..."));
    const QString more = w.Report->StatusPanels[2]->toolTip();
    QVERIFY(more.contains("F8") && more.contains("File > Export Class Reports"));
    QCOMPARE(Shown(w.Classes->ExportClassReportsItem->text()), QString("Export Class Reports..."));
    // Having no settings file at all is a normal first start, so nothing may be reported.
    QVERIFY(f.prompts.ShownList().isEmpty());
    QCOMPARE(w.Sections->TabControl1->Count(), 1);
    QCOMPARE(w.Sections->TabIndex(), 0);
    // VisibleViews numbers views from 1, as their object names do, while TabIndex counts from 0.
    // Tab 0 therefore goes with view 1 here and in the tests below.
    QCOMPARE(VisibleViews(w), QList<int>{1});
    QVERIFY(w.ClassList->isHidden());
    // The window is still open at this point, so the file read here was written by start-up
    // itself, not by closing.
    const QStringList lines = FileLines(f.SettingsPath());
    QCOMPARE(lines.size(), 25);
    QCOMPARE(lines[10], QString(" "));
    // Indexes count from 0, so this is the fourteenth line. It holds the path of the last bank,
    // with "---" standing for no bank.
    QCOMPARE(lines[13], QString("---"));
    // The report's font size, which has to agree with the point size the report box really uses,
    // checked just below.
    QCOMPARE(lines[15], QString("10"));
    QCOMPARE(w.Report->Memo1->font().family(), QString("arial"));
    QCOMPARE(w.Report->Memo1->font().pointSize(), 10);
}

// Follows a bank named in the settings file through to the captions, the views, the heading panel
// and the saved text, all without a prompt.
void TestMainWindow::storedBankIsReloaded() {
    AppFixture f;
    const QString bank = QString(QUILLON_TEST_DATA) + "/two_sections.txt";
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
    TForm1& w = f.Start();
    QVERIFY(f.prompts.ShownList().isEmpty());
    QCOMPARE(w.Sections->TabControl1->Captions(), (QStringList{"Effort", "Behaviour"}));
    QCOMPARE(w.Sections->SynEdit(0)->Lines(),
             (QStringList{"# tries hard in every lesson.", "~ homework is always on time."}));
    QCOMPARE(w.Sections->SynEdit(1)->Lines(), QStringList{"# is polite and helpful."});
    // The bank has two sections, yet each index up to kMaxSections must still answer, with no
    // lines, rather than fail.
    for (int k = 2; k < kMaxSections; ++k)
        QVERIFY(w.Sections->SynEdit(k)->Lines().isEmpty());
    QCOMPARE(w.Report->StatusPanels[2]->text(), QString("Year 7 effort and behaviour"));
    // The newcomer's tip belongs to the state before a bank is loaded, so loading one must clear
    // it along with the text.
    QVERIFY(w.Report->StatusPanels[2]->toolTip().isEmpty());
    // The saved copy is one string with CRLF after each line, the last included, whereas Lines()
    // gives the lines without their ends.
    QCOMPARE(w.Sections->SavedSections[0],
             QString("# tries hard in every lesson.\r\n~ homework is always on time.\r\n"));
    // An unused section's saved text is empty. QString's comparison treats null and empty as
    // equal, so either would pass.
    QCOMPARE(w.Sections->SavedSections[2], QString());
    QCOMPARE(QString::fromStdString(w.Values().lastBankPath), bank);
    QCOMPARE(VisibleViews(w), QList<int>{1});
}

// Sixteen sections is one over the limit. The first fifteen still load and the sixteenth is left
// out, with a single warning and no error.
void TestMainWindow::storedBankOverFifteenSectionsWarnsLast() {
    AppFixture f;
    const QString bank = BankPath(f, BankOfSections(16));
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
    TForm1& w = f.Start();
    QCOMPARE(f.prompts.ShownList().size(), 1);
    QCOMPARE(f.prompts.ShownList().last().kind, QString("warning"));
    QVERIFY(f.prompts.ShownList().last().text.startsWith(
        "The maximum sections allowed in your comment file is 15."));
    QCOMPARE(w.Sections->TabControl1->Count(), 15);
    // Index 14 is the fifteenth section. Its own number in the comment shows that the sections
    // kept are the first fifteen, in order.
    QCOMPARE(w.Sections->SynEdit(14)->Lines(), QStringList{"# comment 15."});
}

// The settings name a file that was not written. Start-up tells the user, falls back to the
// starting help, and drops the path so that the next start does not ask for it again.
void TestMainWindow::missingStoredBankIsReportedAndForgotten() {
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.Path("gone.txt")));
    TForm1& w = f.Start();
    QCOMPARE(f.prompts.Texts("message"),
             QStringList{"The previous comment bank used, cannot be found and loaded."});
    QCOMPARE(w.Sections->SynEdit(0)->Lines().first(), QString("To Start :"));
    // Close before reading the file: the check is on what is left on disk for the next start.
    w.close();
    QCOMPARE(FileLines(f.SettingsPath())[13], QString("---"));
}

// An empty file counts as settings whose lines are all missing. Words and options come out empty
// or off, colours keep their defaults, and the empty bank path is reported as a bank that cannot
// be found, unlike "---".
void TestMainWindow::emptySettingsFileKeepsColoursAndAsksForBank() {
    AppFixture f;
    f.WriteFile("qbk.cfg", QByteArray());
    TForm1& w = f.Start();
    QCOMPARE(f.prompts.Texts("message"),
             QStringList{"The previous comment bank used, cannot be found and loaded."});
    QCOMPARE(w.Values().colours, ColourSet{});
    // Both words are empty, so only the fixed parts of the label remain: "~ = " followed directly
    // by " / ", which gives the two spaces in a row.
    QCOMPARE(w.Student->Label7->text(), QString("~ =  / "));
    QVERIFY(w.Values().options.extraSpace.empty());
    QVERIFY(!w.Values().options.jumpForward);
    QCOMPARE(w.Report->Memo1->palette().color(QPalette::Base), QColor(187, 255, 255));
}

// Reading stops at a line that should be a number and is not. What was read before it is kept, one
// error quotes the bad text, and start-up carries on to a usable window.
void TestMainWindow::badNumberLineShowsErrorAndWindowOpens() {
    AppFixture f;
    QByteArray settings = AppFixture::SettingsNaming("---");
    // The bytes must match the fixture's settings exactly, line ends included. If they did not,
    // replace() would change nothing, no error would appear and the count below would fail.
    settings.replace("arial\r\n10\r\n", "arial\r\nbig\r\n");
    settings.replace("his\r\n", "their\r\n");
    f.WriteFile("qbk.cfg", settings);
    TForm1& w = f.Start();
    const QStringList errors = f.prompts.Texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("big"), qPrintable(errors[0]));
    QVERIFY(w.isVisible());
    QCOMPARE(w.Values().shortcuts.words[0], std::string("their"));   // read before the bad line
    QCOMPARE(w.Student->Label7->text(), QString("~ = their / her")); // start-up went on to the end
    // The error is reported without asking the application to end.
    QVERIFY(!f.app->EndRequested());
}

void TestMainWindow::stockGlyphsAreTheStyles_data() {
    QTest::addColumn<int>("glyph");
    QTest::addColumn<int>("picture"); // the style's standard picture
    QTest::addColumn<QString>("own"); // ours, where the style has none
    // A row's name is also the file name of the picture to fall back on: "ok" leads to
    // ":/glyphs/ok.svg". A renamed row therefore needs a glyph file of the same name.
    const auto row = [](const char* name, StockGlyph glyph, QStyle::StandardPixmap picture) {
        QTest::newRow(name) << int(glyph) << int(picture)
                            << QStringLiteral(":/glyphs/%1.svg").arg(name);
    };
    row("ok", StockGlyph::Ok, QStyle::SP_DialogOkButton);
    row("cancel", StockGlyph::Cancel, QStyle::SP_DialogCancelButton);
    row("yes", StockGlyph::Yes, QStyle::SP_DialogYesButton);
    row("no", StockGlyph::No, QStyle::SP_DialogNoButton);
    row("retry", StockGlyph::Retry, QStyle::SP_DialogRetryButton);
    row("abort", StockGlyph::Abort, QStyle::SP_DialogAbortButton);
    row("ignore", StockGlyph::Ignore, QStyle::SP_DialogIgnoreButton);
    row("help", StockGlyph::Help, QStyle::SP_DialogHelpButton);
    row("close", StockGlyph::Close, QStyle::SP_DialogCloseButton);
}

void TestMainWindow::stockGlyphsAreTheStyles() {
    // Looked up only when first drawn, a glyph still draws as the style's picture, in each mode.
    QFETCH(int, glyph);
    QFETCH(int, picture);
    QFETCH(QString, own);
    const QIcon icon = StockIcon(static_cast<StockGlyph>(glyph));
    // The icon must not report itself as null even before its picture has been looked up, or
    // controls would treat it as having none.
    QVERIFY(!icon.isNull());
    QIcon expected =
        QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(picture));
    // Styles differ in which standard pictures they supply. Where this one gives a null icon, the
    // program's own glyph is what must be drawn, so the test holds under either kind of style.
    if (expected.isNull())
        expected = QIcon(own);
    // The disabled picture is derived separately from the normal one, so a right result in one
    // mode says nothing about the other.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const QImage drawn = icon.pixmap(QSize(16, 16), mode).toImage();
        QVERIFY(!drawn.isNull());
        // Compared as images, pixel by pixel, because the two icons are separate objects and would
        // not match by identity.
        QCOMPARE(drawn, expected.pixmap(QSize(16, 16), mode).toImage());
    }
    // An icon may have less than the size asked for. Layout relies on actualSize, so it must agree
    // with the expected icon too.
    QCOMPARE(icon.actualSize(QSize(16, 16)), expected.actualSize(QSize(16, 16)));
}

// Controls are looked up by object name, as the other tests and helpers do, so renaming one breaks
// the lookup even when the window looks the same.
void TestMainWindow::controlsCarryTheirNamesAndCaptions() {
    AppFixture f;
    TForm1& w = f.Start();
    const QList<QPair<QString, QString>> captions = {{"MenuItem6", "Open Comment Bank"},
                                                     {"MenuItem10", "Exit"},
                                                     {"MenuItem2", "Font"},
                                                     {"MenuItem17", "Options"},
                                                     {"MenuItem20", "Colours"},
                                                     {"MenuItem18", "Scroll Names"},
                                                     {"MenuItem22", "Reset All"},
                                                     {"MenuItem11", "Basic Help"},
                                                     {"MenuItem12", "Update"},
                                                     {"MenuItem5", "Online Help"},
                                                     {"MenuItem14", "Visit Website"},
                                                     {"MenuItem15", "Get More Comments"},
                                                     {"MenuItem16", "About"}};
    // Captions are compared through Shown, so an access key may move to another letter without
    // failing the test, while a change of wording does not pass.
    for (const auto& [name, caption] : captions) {
        auto* a = w.findChild<QAction*>(name);
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(Shown(a->text()), caption);
    }
    QVERIFY(!w.MenuItem2->menu()); // acts at once, no submenu
    // Pictured items have their pictures by the time their menu is seen.
    for (QMenu* menu : {w.FileMenu, w.HelpMenu}) {
        // popup() returns at once, where exec() would wait for the user, so the test can go on to
        // wait for the menu and hide it.
        menu->popup(w.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }
    // Checked after both menus have been shown, since an item may have no picture until then.
    for (QAction* pictured : {w.MenuItem6, w.MenuItem10, w.MenuItem14, w.MenuItem15, w.MenuItem16})
        QVERIFY2(!pictured->icon().isNull(), qPrintable(pictured->objectName()));
    QCOMPARE(Shown(Find<QRadioButton>(&w, "RadioButton1")->text()), QString("Male"));
    QCOMPARE(Shown(Find<QRadioButton>(&w, "RadioButton2")->text()), QString("Female"));
    for (int k = 1; k <= 15; ++k) {
        // A hidden view is made when first asked for.
        QVERIFY(!w.Sections->SynEdit(k - 1)->objectName().isEmpty());
        // The index passed to SynEdit() counts from 0 and the object name from 1, so k = 1 asks
        // for view 0 and finds "SynEdit1". The call just above has to come first, or a view not
        // yet made could not be found by name.
        auto* view = Find<SectionView>(&w, QString("SynEdit%1").arg(k));
        QVERIFY(view);
        QVERIFY(view->isReadOnly());
        QCOMPARE(view->font().family(), QString("Courier New"));
        // The size is fixed in pixels. pixelSize() gives -1 for a font set in points, so this also
        // fails if the view changes to point sizes.
        QCOMPARE(view->font().pixelSize(), 13);
    }
    QVERIFY(w.findChild<QPlainTextEdit*>("Memo1"));
    QVERIFY(w.findChild<QLineEdit*>("Edit1"));
    QCOMPARE(w.Student->width(), 170);
}

// Leaving the first tab needs both a name and a gender. A refused change ends on tab 0 with one
// message; an accepted one ends on the chosen tab with none.
void TestMainWindow::tabChanges_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("gender");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("messages");
    QTest::newRow("both given, fourth tab") << "Sam" << int(Gender::Male) << 3 << 3 << 0;
    QTest::newRow("no name, third tab") << "" << int(Gender::Male) << 2 << 0 << 1;
    QTest::newRow("no gender, second tab") << "Sam" << int(Gender::None) << 1 << 0 << 1;
    // The name is tested for being empty, not for being blank: a single space is enough to let the
    // change through.
    QTest::newRow("blank name counts as a name") << " " << int(Gender::Female) << 2 << 2 << 0;
}

void TestMainWindow::tabChanges() {
    QFETCH(QString, name);
    QFETCH(int, gender);
    QFETCH(int, chosen);
    QFETCH(int, selectedAfter);
    QFETCH(int, messages);
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, BankOfSections(5))));
    TForm1& w = f.Start();
    SetStudent(w, name, Gender(gender));
    // Goes through the tab bar rather than SetTabIndex, so the bar's own change signal has to set
    // off the check and, on refusal, the return to the first tab.
    w.Sections->TabControl1->Bar()->setCurrentIndex(chosen); // as a click on the tab does
    QCOMPARE(w.Sections->TabIndex(), selectedAfter);
    QCOMPARE(VisibleViews(w), QList<int>{selectedAfter + 1});
    QCOMPARE(f.prompts.Texts("message").size(), messages);
    if (messages)
        QCOMPARE(f.prompts.Texts("message").first(), QString("Name and gender are both required"));
}

// A view is made when its tab is first chosen or when SynEdit() asks for it. Until then its lines
// are kept without a widget, and this test checks that a view made late cannot be told from one
// made at the start.
void TestMainWindow::hiddenViewsMadeWhenFirstShown() {
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, BankOfSections(3))));
    TForm1& w = f.Start();
    QCOMPARE(w.Sections->MadeViews().size(), std::size_t(1));
    // SectionLines and LineCount are used here, not SynEdit(2), which would make the very view
    // whose absence is being tested. The count of one further down confirms that they made none.
    QCOMPARE(w.Sections->SectionLines(2), QStringList{"# comment 3."});
    QCOMPARE(w.Sections->LineCount(2), 1);
    // Colours change while the third view does not exist yet, so it can get them only by taking
    // the current set when it is made.
    w.Values().colours.bankBackground = FromQColor(QColor(0, 0, 128));
    w.Values().colours.bankText = FromQColor(QColor(255, 255, 255));
    w.ApplyColourSet();
    SetStudent(w, "Sam", Gender::Male);
    // Clear makes no view, and the lines of those not made stay theirs.
    w.Report->Memo1->setPlainText("Sam listens.");
    // Answers are queued before the action that asks for them. This one confirms the question that
    // Clear puts.
    f.prompts.Push(true);
    w.Report->BitBtn1->click();
    // Given again after Clear, because the tab change below is refused without a name and a
    // gender.
    SetStudent(w, "Sam", Gender::Male);
    QCOMPARE(w.Sections->MadeViews().size(), std::size_t(1));

    // Made when its tab is first chosen, with what it would have held all along.
    w.Sections->SetTabIndex(2);
    // Going from the first tab straight to the third adds one view, so the second tab, which was
    // passed over, still has none.
    QCOMPARE(w.Sections->MadeViews().size(), std::size_t(2));
    SectionView* view = w.Sections->MadeViews().back();
    // Asking for the view again must return the same one, not make another.
    QCOMPARE(view, w.Sections->SynEdit(2));
    QCOMPARE(view->objectName(), QString("SynEdit3"));
    QCOMPARE(VisibleViews(w), QList<int>{3});
    QCOMPARE(view->Lines(), QStringList{"# comment 3."});
    QCOMPARE(view->Text(), QString("# comment 3.\r\n"));
    QCOMPARE(view->palette().color(QPalette::Base), QColor(0, 0, 128));
    QCOMPARE(view->palette().color(QPalette::Text), QColor(255, 255, 255));
    QCOMPARE(view->accessibleName(), QString("Title 3"));
    // In the keys' order where the views stand: after the student, before the report.
    QStringList between;
    // The focus chain is a ring. The walk normally ends at the report box; the second condition
    // ends it after one full turn if the report box is not met, so a broken chain fails the test
    // instead of hanging it.
    for (QWidget* at = w.Student->RadioButton3->nextInFocusChain();
         at != w.Report->Memo1 && at != w.Student->RadioButton3; at = at->nextInFocusChain())
        between << at->objectName();
    QVERIFY2(between.contains("SynEdit3"), qPrintable(between.join(", ")));
    // Chosen, its line goes to the report as a made view's does.
    ClickLine(view, 0);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Sam comment 3."));
}

// A refused change sets the tab back to the first, which is itself a tab change inside the one
// still running. The inner change must not repeat the check, or the user would see the message
// twice.
void TestMainWindow::reentrantTabChangeShowsMessageOnce() {
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, BankOfSections(4))));
    TForm1& w = f.Start();
    SetStudent(w, "Sam", Gender::Male);
    w.Sections->SetTabIndex(2);
    QCOMPARE(VisibleViews(w), QList<int>{3});
    // Cleared only after reaching the third tab, since getting there needs the name.
    w.Student->Edit1->clear();
    // From the third tab to the first: the change runs once and shows the message once.
    w.Sections->SetTabIndex(0);
    QCOMPARE(f.prompts.Texts("message").size(), 1);
    QCOMPARE(VisibleViews(w), QList<int>{1});
    // From the third tab to a later one: the change goes back to the first tab, nested.
    SetStudent(w, "Sam", Gender::Male);
    w.Sections->SetTabIndex(2);
    w.Student->Edit1->clear();
    // Forget the message from the first half, so that the list compared below holds only what the
    // nested change showed.
    f.prompts.ClearShown();
    w.Sections->SetTabIndex(3);
    QCOMPARE(f.prompts.Texts("message"), QStringList{"Name and gender are both required"});
    QCOMPARE(w.Sections->TabIndex(), 0);
    QCOMPARE(VisibleViews(w), QList<int>{1});
}

// With three tabs the valid indexes are 0 to 2. The values tried are the current tab, the first
// index past the end, one far past it and a negative one.
void TestMainWindow::settingTabIndexOutOfRangeOrSameIsIgnored() {
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, BankOfSections(3))));
    TForm1& w = f.Start();
    // No name: any change that ran would show the message.
    for (int index : {0, 3, 7, -2}) {
        w.Sections->SetTabIndex(index);
        QCOMPARE(w.Sections->TabIndex(), 0);
    }
    QVERIFY(f.prompts.ShownList().isEmpty());
}

// Both rows click twice. Without the jump the second click falls on the first section again; with
// it, the first click has already moved on to the second section.
void TestMainWindow::composeAcrossTabs_data() {
    QTest::addColumn<bool>("jump");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("tabAfter");
    QTest::newRow("jump forward off") << false << "Sam comment 1. Sam comment 1." << 0;
    QTest::newRow("jump forward on") << true << "Sam comment 1. Sam comment 2." << 1;
}

void TestMainWindow::composeAcrossTabs() {
    QFETCH(bool, jump);
    QFETCH(QString, report);
    QFETCH(int, tabAfter);
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, BankOfSections(2))));
    TForm1& w = f.Start();
    w.Values().options.jumpForward = jump;
    SetStudent(w, "Sam", Gender::Male);
    ClickLine(w.Sections->SynEdit(0), 0);
    // Read after the first click, because that click may have moved the tab: 0 with the jump off,
    // 1 with it on. The second click then goes to whichever view is showing, as a user's would.
    const int viewNext = w.Sections->TabIndex();
    ClickLine(w.Sections->SynEdit(viewNext), 0);
    QCOMPARE(w.Report->Memo1->toPlainText(), report);
    QCOMPARE(w.Sections->TabIndex(), tabAfter); // at the last tab a jump does nothing
    // Each comment is 14 characters, and a space joins the two: 14 + 1 + 14 = 29, so the panel
    // reads "Characters = 29". Each has three words, which makes the 6 checked next.
    QCOMPARE(w.Report->StatusPanels[0]->text(), QString("Characters = %1").arg(report.size()));
    QCOMPARE(w.Report->StatusPanels[1]->text(), QString("Words = 6"));
    QVERIFY(f.prompts.ShownList().isEmpty());
}

// A click on the first view without full student details adds nothing in any row. The message
// comes only when the bank has several tabs.
void TestMainWindow::firstViewGuard_data() {
    QTest::addColumn<int>("sections");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("messages");
    QTest::newRow("one tab, no name") << 1 << "" << 0;
    QTest::newRow("several tabs, no name") << 3 << "" << 1;
    QTest::newRow("several tabs, no gender") << 3 << "Sam" << 1;
}

void TestMainWindow::firstViewGuard() {
    QFETCH(int, sections);
    QFETCH(QString, name);
    QFETCH(int, messages);
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, BankOfSections(sections))));
    TForm1& w = f.Start();
    // Gender is never set in this test, so the row with "Sam" is the one that lacks only a gender.
    w.Student->Edit1->setText(name);
    ClickLine(w.Sections->SynEdit(0), 0);
    QVERIFY(w.Report->Memo1->toPlainText().isEmpty());
    QCOMPARE(f.prompts.Texts("message").size(), messages);
    QCOMPARE(w.Sections->TabIndex(), 0);
    QCOMPARE(VisibleViews(w), QList<int>{1});
}

// A click in the empty space under the lines counts as a click on the last one.
void TestMainWindow::clickBelowLastLineTakesLastLine() {
    AppFixture f;
    const QString bank = QString(QUILLON_TEST_DATA) + "/two_sections.txt";
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
    TForm1& w = f.Start();
    SetStudent(w, "amy", Gender::Female);
    // Five pixels above the bottom edge of the text area, well below the two lines this bank puts
    // in the view.
    QTest::mouseClick(w.Sections->SynEdit(0)->viewport(), Qt::LeftButton, {},
                      QPoint(10, w.Sections->SynEdit(0)->viewport()->height() - 5));
    // "~" stands for his or her, so a female student gives "her", with a capital because it opens
    // the sentence.
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Her homework is always on time."));
    // The line taken is also selected from end to end, which shows the user which comment was
    // used.
    QCOMPARE(w.Sections->SynEdit(0)->textCursor().selectedText(),
             QString("~ homework is always on time."));
}

void TestMainWindow::appendedCommentCanBeUndone() {
    // Each comment is one undo step, and typing between comments is a step of its own, so one
    // Ctrl+Z never takes more than the last thing added.
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, BankOfSections(3))));
    TForm1& w = f.Start();
    SetStudent(w, "Sam", Gender::Male);
    w.Report->Memo1->setFocus();
    QTest::keyClicks(w.Report->Memo1, "Typed.");
    ClickLine(w.Sections->SynEdit(0), 0);
    w.Sections->SetTabIndex(1);
    ClickLine(w.Sections->SynEdit(1), 0);
    w.Report->Memo1->setFocus();
    QTest::keyClicks(w.Report->Memo1, " Extra.");
    w.Sections->SetTabIndex(2);
    ClickLine(w.Sections->SynEdit(2), 0);
    // The program puts the space before a comment, while " Extra." brings its own because it was
    // typed.
    const QString full("Typed. Sam comment 1. Sam comment 2. Extra. Sam comment 3.");
    QCOMPARE(w.Report->Memo1->toPlainText(), full);

    // The text after each undo, newest step first. The joining space goes together with its
    // comment, so no stray space is left at the end.
    const QStringList afterUndos = {"Typed. Sam comment 1. Sam comment 2. Extra.",
                                    "Typed. Sam comment 1. Sam comment 2.", "Typed. Sam comment 1.",
                                    "Typed.", ""};
    for (const QString& expected : afterUndos) {
        QTest::keyClick(w.Report->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Report->Memo1->toPlainText(), expected);
    }
    // Redo brings every step back in order.
    for (int k = afterUndos.size() - 2; k >= 0; --k) {
        w.Report->Memo1->redo();
        QCOMPARE(w.Report->Memo1->toPlainText(), afterUndos[k]);
    }
    w.Report->Memo1->redo();
    QCOMPARE(w.Report->Memo1->toPlainText(), full);
}

// Loading over a larger bank, with a late tab chosen, must leave nothing of the old one behind: no
// captions, lines or saved text, and no tab index past the new end.
void TestMainWindow::secondBankReplacesEveryTabAndView() {
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, BankOfSections(6))));
    TForm1& w = f.Start();
    SetStudent(w, "Sam", Gender::Male);
    w.Sections->SetTabIndex(4);
    // This bank has no heading line, so the status panel has to show its standard text in place of
    // the old bank's heading.
    const QString second = BankPath(f, "Only\r\none line\r\n\"\r\n", "second.txt");
    f.prompts.Push(second);
    w.MenuItem6->trigger();
    QCOMPARE(w.Sections->TabControl1->Captions(), QStringList{"Only"});
    QCOMPARE(w.Sections->SynEdit(0)->Lines(), QStringList{"one line"});
    // Starts at 1, since section 0 is the new bank's only one. Indexes 1 to 5 held comments before
    // and must now be empty.
    for (int k = 1; k < kMaxSections; ++k) {
        QVERIFY(w.Sections->SynEdit(k)->Lines().isEmpty());
        QVERIFY(w.Sections->SavedSections[k].isEmpty());
    }
    QCOMPARE(w.Sections->TabIndex(), 0);
    QCOMPARE(VisibleViews(w), QList<int>{1});
    QCOMPARE(w.Report->StatusPanels[2]->text(),
             QString("Get more comments from " QUILLON_SITE_ADDRESS));
    QCOMPARE(QString::fromStdString(w.Values().lastBankPath), second);
    // The return to the first tab is part of loading and not the user's choice, so it must not
    // show the message about name and gender.
    QCOMPARE(f.prompts.Texts("message").size(), 0);
}

// A blank line where a title belongs is still a title. If it were skipped, "C" would move to index
// 1 and captions would no longer line up with their sections.
void TestMainWindow::emptyTitleKeepsItsOwnTab() {
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(
                               BankPath(f, "A\r\na1\r\n\"\r\n\r\nb1\r\n\"\r\nC\r\nc1\r\n\"\r\n")));
    TForm1& w = f.Start();
    QCOMPARE(w.Sections->TabControl1->Captions(), (QStringList{"A", "", "C"}));
    SetStudent(w, "Sam", Gender::Male);
    w.Sections->SetTabIndex(2);
    QCOMPARE(VisibleViews(w), QList<int>{3});
    QCOMPARE(w.Sections->SynEdit(2)->Lines(), QStringList{"c1"});
}

void TestMainWindow::openDialogCancelledChangesNothing() {
    AppFixture f;
    const QString bank = BankPath(f, BankOfSections(2));
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
    TForm1& w = f.Start();
    // An empty path is how the scripted dialog answers Cancel.
    f.prompts.Push(QString());
    w.MenuItem6->trigger();
    QCOMPARE(f.prompts.lastFilter, QString("Comment Bank and Text files only (*.txt *.qbk *.qba)"));
    QCOMPARE(QString::fromStdString(w.Values().lastBankPath), bank);
    QCOMPARE(w.Sections->TabControl1->Count(), 2);
}

// Text boxes handle many keys themselves, so the function keys are tried from the report, the name
// box and a section view, where each must still reach the window.
void TestMainWindow::fKeysWorkWhereverTheFocusIs() {
    AppFixture f;
    TForm1& w = f.Start();
    w.activateWindow();
    // Shortcuts work only in the active window, so the keys must not be sent before it has become
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The element type is spelt out because the three pointers are of different classes, and a
    // bare braced list could not settle on one.
    for (QWidget* focus :
         QList<QWidget*>{w.Report->Memo1, w.Student->Edit1, w.Sections->SynEdit(0)}) {
        focus->setFocus();
        // Cancels the dialog that F3 opens, so that each round starts with the same bank and tabs.
        f.prompts.Push(QString());
        QTest::keyClick(focus, Qt::Key_F3);
        QCOMPARE(f.prompts.Texts("open").size() > 0, true);
        f.prompts.ClearShown();
    }
    // The class list is hidden after a first start, so F6 has to be what shows it.
    QTest::keyClick(w.Report->Memo1, Qt::Key_F6);
    QVERIFY(w.ClassList->isVisible());
}

// Changes made in memory reach the file when the Exit item closes the window. The line positions
// checked are those start-up reads by, so the order of lines in the file must not change.
void TestMainWindow::exitWritesSettings() {
    AppFixture f;
    TForm1& w = f.Start();
    w.Values().shortcuts.words[0] = "their";
    w.Values().options.jumpForward = true;
    w.MenuItem10->trigger();
    QVERIFY(!w.isVisible());
    const QStringList lines = FileLines(f.SettingsPath());
    QCOMPARE(lines.size(), 25);
    QCOMPARE(lines[0], QString("their"));
    QCOMPARE(lines[11], QString("True"));
    QCOMPARE(lines[13], QString("---"));
    QCOMPARE(lines[18], QString("0")); // the report font takes the report text colour
}

// Text from a bank is data and is shown letter for letter, whether it looks like a tag or like an
// HTML entity.
void TestMainWindow::bankMarkupAndEncodingShownAsText() {
    AppFixture f;
    // The heading holds the single byte E9, which is not valid UTF-8, while the comment holds C3
    // A9 and C3 A8, which are. Both must show the right accents, so one guess at the encoding for
    // the whole file would spoil one of them.
    f.WriteFile("qbk.cfg",
                AppFixture::SettingsNaming(BankPath(
                    f, "//<b>Bold</b> caf\xe9\r\nT&amp\r\n\xc3\xa9l\xc3\xa8ve\r\n\"\r\n")));
    TForm1& w = f.Start();
    QCOMPARE(w.Report->StatusPanels[2]->textFormat(), Qt::PlainText);
    QCOMPARE(w.Report->StatusPanels[2]->text(), QString::fromUtf8("<b>Bold</b> caf\u00e9"));
    QCOMPARE(w.Sections->TabControl1->Captions(), QStringList{"T&amp"});
    QCOMPARE(w.Sections->SynEdit(0)->Lines(), QStringList{QString::fromUtf8("\u00e9l\u00e8ve")});
}

// A tooltip as it shows: read as markup when it looks like markup.
QString ShownTip(const QString& tip) {
    QTextDocument doc;
    // Uses the same guess Qt makes for tooltips. Given "<b>Y8 bank.txt" unescaped, the tag would
    // be taken as markup and only "Y8 bank.txt" would be left, so comparing with the full path
    // shows whether the tip was escaped.
    if (Qt::mightBeRichText(tip))
        doc.setHtml(tip);
    else
        doc.setPlainText(tip);
    return doc.toPlainText();
}

void TestMainWindow::fileNamesWithMarkupShownAsText() {
    AppFixture f;
    // A file's name cannot hold "/", so no closing tag; an opening one is markup enough.
    const QString bank = BankPath(f, "Effort\r\n# tries hard.\r\n\"\r\n", "<b>Y8 bank.txt");
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
    TForm1& w = f.Start();
    // The recent banks menu names the bank's whole path in its tooltip.
    emit w.RecentBanksMenu->aboutToShow();
    // The menu is filled when it is about to show, so its actions are read only after that signal
    // has been sent.
    const QList<QAction*> recent = w.RecentBanksMenu->actions();
    QVERIFY(!recent.isEmpty());
    QCOMPARE(ShownTip(recent.first()->toolTip()), QDir::toNativeSeparators(bank));

    // A class takes its name from its file; the status bar shows it as it is spelt.
    w.ClassList->Memo3->setPlainText(QStringLiteral("Ann Lee, f\nBen Ode, m"));
    // Prompts take their answers in the order queued: first the path for the new class file, then
    // the question about the class's details.
    f.prompts.Push(f.Path(QStringLiteral("<b>8C<i>.qclass")));
    // The class's name and subject asked next, taken as offered.
    f.prompts.Push(ScriptedPrompts::Accepted());
    w.Classes->NewClassItem->trigger();
    const QLabel* status = w.Classes->ClassStatus();
    // The name is the file's name without ".qclass", tags and all. The two lines put in the list
    // make the 2.
    QCOMPARE(status->text(), QStringLiteral("<b>8C<i>: 0 of 2 copied"));
    QCOMPARE(status->textFormat(), Qt::PlainText);
}

// Each row has the character and what the report shows for it: a space for the two separators, and
// the replacement character U+FFFD for the two code points that cannot be kept as text.
void TestMainWindow::textBreakCharactersKeepCommentWhole_data() {
    // Characters a text box takes as paragraph, line or frame breaks; only CR and LF end a
    // bank line. The report box cannot hold them either, so they reach it as what is shown.
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("inReport");
    QTest::newRow("paragraph separator") << QString(QChar(0x2029)) << QString(" ");
    QTest::newRow("line separator") << QString(QChar(0x2028)) << QString(" ");
    QTest::newRow("U+FDD0") << QString(QChar(0xFDD0)) << QString(QChar(0xFFFD));
    QTest::newRow("U+FDD1") << QString(QChar(0xFDD1)) << QString(QChar(0xFFFD));
}

void TestMainWindow::textBreakCharactersKeepCommentWhole() {
    QFETCH(QString, character);
    QFETCH(QString, inReport);
    AppFixture f;
    // The odd character sits inside the comment, so a wrong split would give "# one" and "two." as
    // separate lines.
    const QString odd = "# one" + character + "two.";
    const QByteArray bank = "T\r\n" + odd.toUtf8() + "\r\n# last.\r\n\"\r\n";
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, bank)));
    TForm1& w = f.Start();
    QCOMPARE(w.Sections->SynEdit(0)->Lines(), (QStringList{odd, "# last."}));
    // Lines() returns the original character, so the block count is checked as well: the view
    // itself must hold two paragraphs, not three.
    QCOMPARE(w.Sections->SynEdit(0)->document()->blockCount(), 2);
    SetStudent(w, "Sam", Gender::Male);
    ClickLine(w.Sections->SynEdit(0), 0);
    QCOMPARE(w.Report->Memo1->toPlainText(), "Sam one" + inReport + "two.");
    // The second line is clicked too, because an extra break in the first would shift the lines
    // below it and the wrong one would be taken.
    ClickLine(w.Sections->SynEdit(0), 1);
    QCOMPARE(w.Report->Memo1->toPlainText(), "Sam one" + inReport + "two. Sam last.");
    // The report stays a single paragraph after both comments, so neither of them brought in a
    // break.
    QCOMPARE(w.Report->Memo1->document()->blockCount(), 1);
    // Clear puts back the lines as loaded, the last one included.
    f.prompts.Push(true);
    w.Report->BitBtn1Click();
    QCOMPARE(w.Sections->SynEdit(0)->Lines(), (QStringList{odd, "# last."}));
    // The saved copy keeps the character from the file, not what the view or the report shows in
    // its place.
    QCOMPARE(w.Sections->SavedSections[0], odd + "\r\n# last.\r\n");
}

// A bank chosen in the dialog that cannot be read gives an error. The three captions stay, the
// views are emptied, and the path chosen is the one remembered.
void TestMainWindow::unreadableBankShowsErrorAndKeepsTabs() {
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(f, BankOfSections(3))));
    TForm1& w = f.Start();
    // A folder where a bank is expected cannot be read.
    QDir(f.dir.path()).mkdir("folder.txt");
    f.prompts.Push(f.Path("folder.txt"));
    w.MenuItem6->trigger();
    QCOMPARE(f.prompts.Texts("error").size(), 1);
    QVERIFY(f.prompts.Texts("error").first().contains("Not a regular file"));
    QCOMPARE(w.Sections->TabControl1->Count(), 3);
    for (int k = 0; k < kMaxSections; ++k)
        QVERIFY(w.Sections->SynEdit(k)->Lines().isEmpty());
    QCOMPARE(QString::fromStdString(w.Values().lastBankPath), f.Path("folder.txt"));
}

// A double click on one line must add its comment once, yet a quick click somewhere else is a
// click of its own and must not be lost.
void TestMainWindow::quickSecondClick_data() {
    QTest::addColumn<bool>("jump");
    QTest::addColumn<int>("secondLine");
    QTest::addColumn<QString>("report");
    QTest::newRow("double click on one line") << false << 0 << "Sam one.";
    QTest::newRow("quick click on another line") << false << 1 << "Sam one. Sam two.";
    // The first click jumps to the next section, so the second press lands on a view that has not
    // been clicked before, although it arrives as a double click.
    QTest::newRow("quick click in the next section") << true << 0 << "Sam one. Sam three.";
}

void TestMainWindow::quickSecondClick() {
    QFETCH(bool, jump);
    QFETCH(int, secondLine);
    QFETCH(QString, report);
    AppFixture f;
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(BankPath(
                               f, "A\r\n# one.\r\n# two.\r\n\"\r\nB\r\n# three.\r\n\"\r\n")));
    TForm1& w = f.Start();
    w.Values().options.jumpForward = jump;
    SetStudent(w, "Sam", Gender::Male);
    SectionView* first = w.Sections->SynEdit(0);
    // Press and release are sent apart because the comment is taken, and the jump made, by the
    // time the button is up. The next lines depend on that having happened.
    QTest::mousePress(first->viewport(), Qt::LeftButton, {}, LinePoint(first, 0));
    QTest::mouseRelease(first->viewport(), Qt::LeftButton, {}, LinePoint(first, 0));
    // A second press soon after comes as a double click, to the view now under the pointer.
    SectionView* second = w.Sections->SynEdit(w.Sections->TabIndex());
    const QPoint p = LinePoint(second, secondLine);
    QTest::mouseDClick(second->viewport(), Qt::LeftButton, {}, p);
    // The release is sent as well, since a click counts only once the button is let go inside the
    // view.
    QTest::mouseRelease(second->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(w.Report->Memo1->toPlainText(), report);
    // The caret follows the second click even when no comment was added, so it must be on the line
    // clicked last.
    QCOMPARE(second->CaretLine(), secondLine);
}

// Letting go outside the text area calls the click off. Letting go on another line inside it still
// counts, and for the line where the button went down.
void TestMainWindow::releaseAwayFromView_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("report");
    QTest::newRow("above the view") << "above"
                                    << "";
    QTest::newRow("right of the text area") << "right"
                                            << "";
    QTest::newRow("below the view") << "below"
                                    << "";
    QTest::newRow("on another line of the view") << "line"
                                                 << "Sam one.";
}

void TestMainWindow::releaseAwayFromView() {
    QFETCH(QString, where);
    QFETCH(QString, report);
    AppFixture f;
    f.WriteFile("qbk.cfg",
                AppFixture::SettingsNaming(BankPath(f, "A\r\n# one.\r\n# two.\r\n\"\r\n")));
    TForm1& w = f.Start();
    SetStudent(w, "Sam", Gender::Male);
    SectionView* view = w.Sections->SynEdit(0);
    QWidget* area = view->viewport();
    const QPoint press = LinePoint(view, 0);
    // The starting value serves the "line" row: still inside the view but on the second line. The
    // branches below replace it for the other rows.
    QPoint release = LinePoint(view, 1);
    // Points are relative to the text area, so a negative y is above it, and an x or y beyond its
    // width or height is to the right or below.
    if (where == "above")
        release = QPoint(press.x(), -20);
    else if (where == "right")
        release = QPoint(area->width() + 3, press.y());
    else if (where == "below")
        release = QPoint(press.x(), area->height() + 40);
    QTest::mousePress(area, Qt::LeftButton, {}, press);
    QTest::mouseMove(area, release);
    QTest::mouseRelease(area, Qt::LeftButton, {}, release);
    QCOMPARE(w.Report->Memo1->toPlainText(), report);
    // In each row the caret stays on the line that was pressed, index 0, even where the drag ended
    // on the second line.
    QCOMPARE(view->CaretLine(), 0);
    // The next click is a click again.
    ClickLine(view, 1);
    // A called-off press must leave nothing waiting. The next click adds its own comment alone,
    // after "Sam one." where that was added and as the first text where it was not.
    QCOMPARE(w.Report->Memo1->toPlainText(), report.isEmpty() ? "Sam two." : report + " Sam two.");
}

// A folder exists at the stored path, so asking merely whether something is there would not do. At
// start-up it is treated as a missing bank, with the message and not the error that the same thing
// gives when chosen in the dialog.
void TestMainWindow::folderAtStoredPathCountsAsMissing() {
    AppFixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("bank.txt"));
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.Path("bank.txt")));
    TForm1& w = f.Start();
    QCOMPARE(f.prompts.Texts("error"), QStringList{});
    QCOMPARE(f.prompts.Texts("message"),
             QStringList{"The previous comment bank used, cannot be found and loaded."});
    // The path is empty in memory and becomes "---" once written, which is checked after closing.
    QVERIFY(w.Values().lastBankPath.empty());
    QCOMPARE(w.Sections->SynEdit(0)->Lines().first(), QString("To Start :"));
    w.close();
    QCOMPARE(FileLines(f.SettingsPath())[13], QString("---"));
}

void TestMainWindow::longTitleAndHeaderShownCutShort() {
    AppFixture f;
    // 3 << 20 is 3,145,728 bytes, far longer than any tab or status panel could sensibly lay out.
    const QByteArray header(3 << 20, 'h');
    const QByteArray title = "T" + QByteArray(3 << 20, 't');
    f.WriteFile("qbk.cfg",
                AppFixture::SettingsNaming(BankPath(
                    f, "//" + header + "\r\n" + title + "\r\n# one.\r\n\"\r\nB\r\nx\r\n\"\r\n")));
    TForm1& w = f.Start();
    const QString ellipsis(QChar(0x2026));
    // Captions() and BankInformation keep the full text. Only what is drawn is cut, so nothing of
    // the bank is lost by showing less of it.
    QCOMPARE(w.Sections->TabControl1->Captions(), (QStringList{QString::fromLatin1(title), "B"}));
    // The first 1000 characters, here "T" and 999 of "t", followed by the ellipsis. The next
    // caption, being short, is left as it is.
    QCOMPARE(w.Sections->TabControl1->Bar()->tabText(0),
             QString::fromLatin1(title.left(1000)) + ellipsis);
    QCOMPARE(w.Sections->TabControl1->Bar()->tabText(1), QString("B"));
    QCOMPARE(w.Report->BankInformation, QString::fromLatin1(header));
    QCOMPARE(w.Report->StatusPanels[2]->text(), QString::fromLatin1(header.left(1000)) + ellipsis);
    // However long the header, the window can still be narrower than a screen.
    QVERIFY2(w.minimumSizeHint().width() < 1500,
             qPrintable(QString::number(w.minimumSizeHint().width())));
}

// The limit is 1000 UTF-16 units, with the ellipsis coming on top of them. The rows stand on both
// sides of that limit and where a two-unit character meets it.
void TestMainWindow::cutShort_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString ellipsis(QChar(0x2026));
    const QString a999(999, QLatin1Char('a'));
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two units
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("exactly the longest") << a999 + "b" << a999 + "b";
    // 1001 units: the first 1000 are kept and the "c" gives way to the ellipsis.
    QTest::newRow("one over") << a999 + "bc" << a999 + "b" + ellipsis;
    // The pair takes units 1000 and 1001, so a plain cut would leave half a character. The whole
    // pair goes, and 999 units remain.
    QTest::newRow("pair across the cut") << a999 + face + "c" << a999 + ellipsis;
    // 998 + 2 = 1000, so the pair just fits and is kept; only the "c" after it is cut.
    QTest::newRow("pair ending at the cut")
        << a999.left(998) + face + "c" << a999.left(998) + face + ellipsis;
}

void TestMainWindow::cutShort() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(CutShort(text), shown);
}

// The caption stands on a coloured frame, so its colour must be chosen to suit the frame and not
// left to the system's text colour.
void TestMainWindow::saveAsCaptionReadable() {
    AppFixture f;
    TForm1& w = f.Start();
    const QColor frame = w.Report->Panel5->palette().color(QPalette::Window);
    // Pins the frame's orange first, so the ratio below is known to be measured against the real
    // background.
    QCOMPARE(frame, QColor(255, 128, 0));
    const QColor caption = w.Report->CheckBox1->palette().color(QPalette::WindowText);
    const double ratio = ContrastRatio(caption, frame);
    // 4.5 to 1 is the least contrast that the WCAG guidelines ask of text at normal size.
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the moc output has to
// be included after it, or its slots could not be found and the link would fail.
QUILLON_GUI_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
