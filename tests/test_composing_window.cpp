// The composing aids in the real window: the They button and the class list's x, the preview
// over the section views, the search bar, the length limit and the name check before Copy, each
// with its preference set in the file or through Preferences.
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "classlist/class_list_panel.h"
#include "common/shared_values.h"
#include "compose/composing_aids.h"
#include "compose/length_panel.h"
#include "compose/preview.h"
#include "compose/preview_tips.h"
#include "compose/report_panel.h"
#include "compose/search_bar.h"
#include "compose/student_panel.h"
#include "settings/preferences_dialog.h"
#include "support/app_fixture.h"
#include "support/gui_test_main.h"
#include "support/modal.h"
#include "support/window_helpers.h"
#include "widgets/bitbtn.h"
#include "widgets/look.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <functional>

using namespace quillon;
using quillon::test::AppFixture;
using quillon::test::ClickLine;
using quillon::test::LinePoint;
using quillon::test::SetStudent;
using quillon::test::VisibleViews;

// These let the enums be columns of the data tables and be read back with QFETCH. The macro has to
// stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(quillon::Gender)
Q_DECLARE_METATYPE(quillon::LengthUnit)
Q_DECLARE_METATYPE(quillon::LengthState)

namespace {

// Verbs a he/she comment holds, a comment with markup, and three sections to jump through.
const QByteArray kBank = "// Composing test bank\r\n"
                         "Effort\r\n"
                         "# works hard.\r\n"
                         "^ tries hard and ^'s been a help to *self.\r\n"
                         "^ is kind; ~ work shows it.\r\n"
                         "\"\r\n"
                         "Behaviour\r\n"
                         "# listens well.\r\n"
                         "^ always listens.\r\n"
                         "<b>#</b> & ~ friends\r\n"
                         "\"\r\n"
                         "Targets\r\n"
                         "^ should read more.\r\n"
                         "\"\r\n";

const QString kClassList =
    QStringLiteral("Amelia Hart, f\nBen Okafor, m\nSam Lee, x\nGrace O'Neill, f");

// One running program with kBank loaded, as most tests here need it. The window belongs to the
// fixture: once f.app is reset, w no longer points to anything and the reference from a new
// Start() has to be used.
struct Window {
    AppFixture f;
    TForm1* w = nullptr;

    // The preferences are written to quillon.ini before the window starts.
    explicit Window(const std::function<void(PreferenceChoices&)>& preferences = {}) {
        // The settings file names the bank to load, so both files must exist before Start() is
        // called at the end of the constructor.
        f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("bank.txt", kBank)));
        if (preferences) {
            // Choices start from a default PreferenceChoices, so a test sets just the fields it is
            // about. With no callback, no preferences are written here and the window comes up on
            // its defaults.
            PreferenceChoices p;
            preferences(p);
            const auto file = Preferences::Beside(f.SettingsPath());
            file->SetChoices(p);
            file->Save();
        }
        w = &f.Start();
    }

    // Tools > Preferences..., the steps done in the dialog, then OK.
    void AcceptPreferences(const std::function<void(PreferencesDialog*)>& steps) {
        // The steps are queued before the menu item is triggered, because they have to run while
        // the dialog is open. They are captured by value, so the queued handler keeps its own
        // copy.
        f.prompts.Push(test::Modal<PreferencesDialog>([steps](PreferencesDialog* d) {
            steps(d);
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
        }));
        w->PreferencesItem->trigger();
    }

    // The text is set after the panel has been opened, replacing the instructions it holds at
    // first.
    void ShowClassList(const QString& list) {
        w->MenuItem18->trigger();
        w->ClassList->Memo3->setPlainText(list);
    }

    // The student at the given line of the class list, as Go loads it.
    void GoTo(int line) {
        // Lines count from 0, so with kClassList GoTo(2) loads Sam Lee. The button acts on
        // NamePosition, which is why that is set before the click.
        w->ClassList->NamePosition = line;
        QTest::mouseClick(w->ClassList->BitBtn6, Qt::LeftButton);
    }

    QString Report() const { return w->Report->Memo1->toPlainText(); }
    SearchBar* Bar() const { return w->Composing->Bar; }
};

// Pauses over a line of a view as the pointer would, asking for its tooltip.
void Hover(SectionView* view, const QPoint& pos) {
    // Sending the help event straight to the viewport avoids waiting for the real pointer delay.
    // The event needs the point twice, relative to the viewport and on the screen.
    QHelpEvent e(QEvent::ToolTip, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &e);
}

// The tooltip's text as it reads.
QString TipText() {
    // Tips are set as HTML. Reading one back through a document turns escaped characters into what
    // the user sees, so tests can compare it with plain text.
    QTextDocument doc;
    doc.setHtml(QToolTip::text());
    return doc.toPlainText();
}

bool TipShown() {
    return QToolTip::isVisible() && !QToolTip::text().isEmpty();
}

// With any earlier tip gone, a pause over the point shows none.
bool NoTipOver(SectionView* view, const QPoint& pos) {
    // A tip may stay up for a moment after hideText(), so the wait keeps an old tip from being
    // taken for a new one. If it doesn't go in time the answer is false and the calling test
    // fails.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return false;
    Hover(view, pos);
    return !TipShown();
}

// WindowText is the palette role a label draws its text with, so this shows a colour set through
// the palette.
QColor TextColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// A test builds its own Window, so preferences and reports don't carry over from one to the next.
// The clipboard and the tooltip belong to the whole application and do carry over, which is why
// init() resets the one and tests hide the other.
class TestComposingWindow : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void defaultsAddNothingToSee();

    void theyButtonFollowsThePreference();
    void theyWordsAndVerbsInTheReport_data();
    void theyWordsAndVerbsInTheReport();
    void classListXSelectsThey();

    void previewOverALine_data();
    void previewOverALine();
    void previewOnlyOverComments();
    void startTextIsNoComment();
    void previewTipLines();

    void searchOpensAndCloses();
    void searchChoosesAsItsView_data();
    void searchChoosesAsItsView();
    void searchFollowsStudentAndBank();

    void lengthLimitOnTheCounts_data();
    void lengthLimitOnTheCounts();
    void lengthLimitBeforeCopy();
    void lengthLimitTakesEffectAtOnce();

    void nameCheckBeforeCopy_data();
    void nameCheckBeforeCopy();
    void nameCheckGoBackLeavesEverything();
};

void TestComposingWindow::init() {
    // A known text on the clipboard lets the Go Back tests show that nothing was copied.
    QApplication::clipboard()->setText(QStringLiteral("before"));
}

// ---- defaults ------------------------------------------------------------------------------

void TestComposingWindow::defaultsAddNothingToSee() {
    Window s;
    TForm1& w = *s.w;
    // isVisibleTo() asks whether the bar would show if the window did, so a bar hidden on its own
    // account is told from one whose window isn't up. The check also passes if no bar has been
    // created yet.
    for (const SearchBar* bar : w.findChildren<SearchBar*>())
        QVERIFY(!bar->isVisibleTo(&w));
    QVERIFY(!w.Student->RadioButton3->isVisibleTo(&w));
    // The panel's height without the third button; theyButtonFollowsThePreference() expects the
    // same height again once They is turned off.
    QCOMPARE(w.Student->height(), 355);
    // VisibleViews() numbers the views from 1, while tab indexes count from 0: tab 0 on show reads
    // as {1}.
    QCOMPARE(VisibleViews(w), QList<int>{1});
    // With no limit set the count has no thousands separator and isn't bold, however long the
    // report; with a limit, 1012 is shown as "1,012 / 1,000".
    w.Report->Memo1->setPlainText(QString(1200, QLatin1Char('a')));
    QCOMPARE(w.Report->StatusPanels[0]->text(), QStringLiteral("Characters = 1200"));
    QVERIFY(!w.Report->StatusPanels[0]->font().bold());
    // The composing settings are offered in Preferences, at their defaults.
    bool composingShown = false;
    s.AcceptPreferences([&](PreferencesDialog* d) {
        composingShown = d->findChild<QGroupBox*>("ComposingGroup")->isVisibleTo(d);
        QVERIFY(!d->OfferTheyBox->isChecked());
        QCOMPARE(d->LengthLimitBox->value(), 0);
        QVERIFY(d->NameCheckBox->isChecked());
    });
    // Set inside the steps and checked out here, so the test also fails if the dialog never ran
    // them. A failed QVERIFY in the lambda returns from the lambda alone and not from the test.
    QVERIFY(composingShown);
    QVERIFY(!w.Student->RadioButton3->isVisibleTo(&w));
}

// ---- they/them -----------------------------------------------------------------------------

void TestComposingWindow::theyButtonFollowsThePreference() {
    Window s;
    TForm1& w = *s.w;
    StudentPanel* p = w.Student;

    s.AcceptPreferences([](PreferencesDialog* d) { d->OfferTheyBox->setChecked(true); });
    QVERIFY(p->RadioButton3->isVisibleTo(&w));
    // The access key's ampersand is taken out, so the test doesn't depend on which letter carries
    // it.
    QCOMPARE(QString(p->RadioButton3->text()).remove(QLatin1Char('&')), QStringLiteral("They"));
    // The key box moves down below the third button and the panel grows to hold it.
    const QRect they = p->RadioButton3->geometry().translated(p->GroupBox1->pos());
    // The button's geometry is relative to its group box, so it was moved by the box's position to
    // be compared in the panel's own coordinates.
    QVERIFY(p->GroupBox1->geometry().contains(they));
    QVERIFY(p->GroupBox3->y() >= p->GroupBox1->geometry().bottom());
    QVERIFY(p->GroupBox3->geometry().bottom() < p->height());

    // The three buttons exclude one another, whether the choice comes from a click or from
    // SetGender().
    QTest::mouseClick(p->RadioButton3, Qt::LeftButton);
    QCOMPARE(p->CurrentGender(), Gender::They);
    QVERIFY(!p->RadioButton1->isChecked() && !p->RadioButton2->isChecked());
    p->SetGender(Gender::Male);
    QVERIFY(!p->RadioButton3->isChecked());
    p->SetGender(Gender::They);
    QVERIFY(p->RadioButton3->isChecked());

    // Turned off with They chosen: the button goes and no gender is chosen.
    s.AcceptPreferences([](PreferencesDialog* d) { d->OfferTheyBox->setChecked(false); });
    QVERIFY(!p->RadioButton3->isVisibleTo(&w));
    // A choice that can no longer be seen must not stay in force, or comments would go on reading
    // as they/them with no button showing why.
    QCOMPARE(p->CurrentGender(), Gender::None);
    QCOMPARE(p->height(), 355);
    p->SetGender(Gender::They); // not offered: nothing chosen
    QCOMPARE(p->CurrentGender(), Gender::None);
    // Off with Female chosen: Female stays.
    s.AcceptPreferences([](PreferencesDialog* d) { d->OfferTheyBox->setChecked(true); });
    p->SetGender(Gender::Female);
    s.AcceptPreferences([](PreferencesDialog* d) { d->OfferTheyBox->setChecked(false); });
    QCOMPARE(p->CurrentGender(), Gender::Female);
    // The choice was kept in quillon.ini for the next start.
    s.f.app.reset();
    TForm1& again = s.f.Start();
    QVERIFY(!again.Student->RadioButton3->isVisibleTo(&again));
}

void TestComposingWindow::theyWordsAndVerbsInTheReport_data() {
    QTest::addColumn<bool>("offered");
    QTest::addColumn<Gender>("gender");
    QTest::addColumn<QStringList>("words"); // their, they, them; empty for the defaults
    QTest::addColumn<QString>("report");

    const QStringList defaults;
    QTest::newRow("they") << true << Gender::They << defaults
                          << "They try hard and they've been a help to themselves. They are "
                             "kind; their work shows it. They always listen.";
    // The words are given in the order their, they, them. The reflexive is built from the third,
    // "xem" giving "xemselves", and the verbs agree as they do for "they".
    QTest::newRow("they, own words")
        << true << Gender::They << QStringList{"xyr", "xe", "xem"}
        << "Xe try hard and xe've been a help to xemselves. Xe are kind; xyr work shows it. Xe "
           "always listen.";
    // Male and Female read exactly as without they/them.
    for (const bool offered : {false, true}) {
        const QByteArray on = offered ? ", offered" : ", not offered";
        QTest::newRow("male" + on) << offered << Gender::Male << defaults
                                   << "He tries hard and he's been a help to himself. He is "
                                      "kind; his work shows it. He always listens.";
        QTest::newRow("female" + on) << offered << Gender::Female << defaults
                                     << "She tries hard and she's been a help to herself. She is "
                                        "kind; her work shows it. She always listens.";
    }
}

void TestComposingWindow::theyWordsAndVerbsInTheReport() {
    QFETCH(bool, offered);
    QFETCH(Gender, gender);
    QFETCH(QStringList, words);
    QFETCH(QString, report);

    // The words are left alone when the row's list is empty; indexing it would otherwise run past
    // its end.
    Window s([&](PreferenceChoices& p) {
        p.offerThey = offered;
        if (!words.isEmpty())
            p.theyWords = {words[0].toStdString(), words[1].toStdString(), words[2].toStdString()};
    });
    TForm1& w = *s.w;
    SetStudent(w, QStringLiteral("Alex"), gender);
    // For They the real button is clicked as well, so the choice is also tested the way a user
    // makes it.
    if (gender == Gender::They)
        QTest::mouseClick(w.Student->RadioButton3, Qt::LeftButton);
    QCOMPARE(w.Student->CurrentGender(), gender);
    // Lines count from 0 below the section's title, so 1 and 2 are the "tries hard" and "is kind"
    // comments. The third comes from Behaviour, which shows that text from several sections is
    // joined in the order clicked, one space apart.
    ClickLine(w.Sections->SynEdit(0), 1);
    ClickLine(w.Sections->SynEdit(0), 2);
    w.Sections->SetTabIndex(1);
    ClickLine(w.Sections->SynEdit(1), 1);
    QCOMPARE(s.Report(), report);
}

void TestComposingWindow::classListXSelectsThey() {
    Window s;
    TForm1& w = *s.w;
    s.ShowClassList(kClassList);
    // Not offered, x is no gender, as any other letter.
    s.GoTo(2);
    QCOMPARE(w.Student->Name(), QStringLiteral("Sam Lee"));
    QCOMPARE(w.Student->CurrentGender(), Gender::None);

    s.AcceptPreferences([](PreferencesDialog* d) { d->OfferTheyBox->setChecked(true); });
    // The student is loaded again because the letter is turned into a gender when Go loads the
    // line; the load before the preference changed gave none.
    s.GoTo(2);
    QCOMPARE(w.Student->CurrentGender(), Gender::They);
    QVERIFY(w.Student->RadioButton3->isChecked());
    ClickLine(w.Sections->SynEdit(0), 2);
    QCOMPARE(s.Report(), QStringLiteral("They are kind; their work shows it."));
    // A capital X too; f and m as ever.
    w.ClassList->Memo3->setPlainText(QStringLiteral("Ben Okafor, m\nSam Lee, X\nAmy, f"));
    // Expected genders in the order of the lines just pasted, so index i serves both as the line
    // and as the answer.
    const QList<Gender> genders = {Gender::Male, Gender::They, Gender::Female};
    for (int i = 0; i < genders.size(); ++i) {
        s.GoTo(i);
        QCOMPARE(w.Student->CurrentGender(), genders[i]);
    }
}

// ---- preview -------------------------------------------------------------------------------

void TestComposingWindow::previewOverALine_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Gender>("gender");
    QTest::addColumn<QString>("report"); // what the report holds before
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("tip");

    // Name and gender are both needed. The first three rows leave out both, the gender, then the
    // name, and get the same prompt in place of a preview.
    QTest::newRow("no student") << "" << Gender::None << "" << 0 << 1
                                << "Enter a name and gender to preview";
    QTest::newRow("no gender") << "Sam" << Gender::None << "" << 0 << 1
                               << "Enter a name and gender to preview";
    QTest::newRow("no name") << "" << Gender::Male << "" << 0 << 1
                             << "Enter a name and gender to preview";
    QTest::newRow("male") << "Sam" << Gender::Male << "" << 0 << 1
                          << "He tries hard and he's been a help to himself.";
    QTest::newRow("they") << "Alex" << Gender::They << "" << 0 << 1
                          << "They try hard and they've been a help to themselves.";
    // The report ends in a comma, so the comment carries on the sentence and starts with a small
    // "she". The preview therefore depends on the report as well as on the student.
    QTest::newRow("after a comma, as it would be added")
        << "Amy" << Gender::Female << "Amy reads," << 0 << 2 << "she is kind; her work shows it.";
    // This line of the bank holds <b> and &. The tip is HTML, so they must be escaped on the way
    // in or the tags would vanish and the name turn bold.
    QTest::newRow("markup shown as written")
        << "Sam" << Gender::Male << "" << 1 << 2 << "<b>Sam</b> & his friends";
}

void TestComposingWindow::previewOverALine() {
    QFETCH(QString, name);
    QFETCH(Gender, gender);
    QFETCH(QString, report);
    QFETCH(int, view);
    QFETCH(int, line);
    QFETCH(QString, tip);

    Window s([](PreferenceChoices& p) { p.offerThey = true; });
    TForm1& w = *s.w;
    // The tab is changed with a student already in place, and the row's own student is set after
    // it. The view must be on show before it can be hovered over or clicked.
    if (view > 0) {
        SetStudent(w, QStringLiteral("Sam"), Gender::Male);
        w.Sections->SetTabIndex(view);
    }
    SetStudent(w, name, gender);
    w.Report->Memo1->setPlainText(report);
    SectionView* v = w.Sections->SynEdit(view);
    QVERIFY(v->isVisible());
    Hover(v, LinePoint(v, line));
    QVERIFY(TipShown());
    QCOMPARE(TipText(), tip);
    // What the tip shows is what a click adds.
    if (gender != Gender::None && !name.isEmpty()) {
        // The tip is compared with what a real click adds. endsWith() is used because a row may
        // start with text in the report, as "Amy reads," does.
        ClickLine(v, line);
        QVERIFY2(s.Report().endsWith(tip), qPrintable(s.Report()));
    }
    // The tip would outlive this window, so it is hidden before the next row starts.
    QToolTip::hideText();
}

void TestComposingWindow::previewOnlyOverComments() {
    Window s;
    SetStudent(*s.w, QStringLiteral("Sam"), Gender::Male);
    SectionView* view = s.w->Sections->SynEdit(1);
    s.w->Sections->SetTabIndex(1);
    Hover(view, LinePoint(view, 0));
    QVERIFY(TipShown());
    QCOMPARE(TipText(), QStringLiteral("Sam listens well."));
    // The space below the last line shows none.
    const QPoint below(10, view->viewport()->height() - 2);
    // Makes sure the point really is below the last line. Were the view full of text, the check
    // after it would be hovering over a comment.
    QCOMPARE(view->LineAt(below), -1);
    QVERIFY(NoTipOver(view, below));
    // The keyboard's highlighted line can be shown too.
    s.w->Composing->Preview->ShowForLine(view, 1);
    QVERIFY(TipShown());
    QCOMPARE(TipText(), QStringLiteral("He always listens."));
    QToolTip::hideText();
}

void TestComposingWindow::startTextIsNoComment() {
    Window s;
    TForm1& w = *s.w;
    SetStudent(w, QStringLiteral("Sam"), Gender::Male);
    // Reset All takes the bank away; then before any bank is opened, the same.
    for (const bool reset : {true, false}) {
        AppFixture fresh;
        if (reset) {
            // The answer to the question Reset All asks, queued before the item is triggered.
            s.f.prompts.Push(true);
            w.MenuItem22->trigger();
            // Set again in case the reset cleared it: without a name and gender, a comment's tip
            // would be the prompt to enter them, and this test is about there being no tip at all.
            SetStudent(w, QStringLiteral("Sam"), Gender::Male);
        }
        // The second fixture is created on both passes but started on the second alone, since the
        // conditional evaluates just the side it picks.
        TForm1& t = reset ? w : fresh.Start();
        if (!reset)
            SetStudent(t, QStringLiteral("Sam"), Gender::Male);
        SectionView* v = t.Sections->SynEdit(0);
        // The view does hold several lines of text, so the lack of a tip isn't due to an empty
        // view.
        QVERIFY(v->LineCount() > 1);
        QVERIFY(NoTipOver(v, LinePoint(v, 0)));
        t.Composing->OpenSearch();
        // The search must pass over the start text too, so it can't be added to a report from the
        // results.
        QTest::keyClicks(t.Composing->Bar->SearchEdit, QStringLiteral("start"));
        QCOMPARE(t.Composing->Bar->ResultCount(), 0);
    }
}

void TestComposingWindow::previewTipLines() {
    // Laid out as narrow as a tooltip may be, a comment of a usual length stays on one line and
    // a long one wraps; both read as written.
    const QString usual = QStringLiteral("<i>Sam</i> has made excellent progress in science this "
                                         "term & works above the expected level.");
    const QString longer = usual + QLatin1Char(' ') + usual;
    // Guards the samples themselves: one has to fit the one-line length and the other exceed it,
    // or the line counts below would test nothing.
    QVERIFY(usual.size() <= kOneLineToolTip && longer.size() > kOneLineToolTip);
    for (const QString& text : {usual, longer}) {
        QTextDocument doc;
        doc.setHtml(PlainToolTip(text));
        doc.setTextWidth(150);
        doc.size(); // lays it out
        QCOMPARE(doc.toPlainText(), text);
        // The text is a single paragraph, so the first block's layout holds the whole of it. The
        // layout has lines to count just because size() was called before.
        const int lines = doc.firstBlock().layout()->lineCount();
        QVERIFY2(text == usual ? lines == 1 : lines > 1, qPrintable(QString::number(lines)));
    }
}

// ---- search --------------------------------------------------------------------------------

void TestComposingWindow::searchOpensAndCloses() {
    Window s;
    TForm1& w = *s.w;
    SetStudent(w, QStringLiteral("Sam"), Gender::Male);
    // Keyboard focus is settled only in an active window, so the focus checks below need this
    // wait.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The report gets the focus first, so that closing the search can be seen to give it back.
    w.Report->Memo1->setFocus();

    QTest::keyClick(w.Report->Memo1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(s.Bar()->isVisible());
    // Above the tab strip.
    QVERIFY(s.Bar()->mapTo(&w, QPoint(0, 0)).y() <
            w.Sections->TabControl1->Bar()->mapTo(&w, QPoint(0, 0)).y());
    QCOMPARE(QApplication::focusWidget(), s.Bar()->SearchEdit);
    QCOMPARE(VisibleViews(w), QList<int>{1}); // nothing typed: the views stay

    // "kind" occurs in one comment of the bank, the last of Effort, hence the single result. Its
    // entry is the section title, a line break, then the comment as it reads for Sam.
    QTest::keyClicks(s.Bar()->SearchEdit, QStringLiteral("kind"));
    QVERIFY(s.Bar()->SearchResults->isVisible());
    QCOMPARE(VisibleViews(w), QList<int>{});
    // The list stands where the views stood.
    QCOMPARE(s.Bar()->SearchResults->parentWidget(), w.Sections->TabControl1->PageArea());
    QCOMPARE(s.Bar()->ResultCount(), 1);
    QCOMPARE(s.Bar()->SearchResults->model()->index(0, 0).data().toString(),
             QStringLiteral("Effort\nHe is kind; his work shows it."));

    // Cleared, the tabs come back as they were; Esc closes and gives the focus back.
    w.Sections->SetTabIndex(2);
    s.Bar()->SearchEdit->clear();
    QVERIFY(!s.Bar()->SearchResults->isVisible());
    // The tab was changed while the results covered the views. Clearing the box must show the tab
    // chosen now, index 2 and so view 3, and not the one that was open when the search began.
    QCOMPARE(VisibleViews(w), QList<int>{3});
    QTest::keyClicks(s.Bar()->SearchEdit, QStringLiteral("listens"));
    QCOMPARE(VisibleViews(w), QList<int>{});
    // Esc is the search's while its box has the keys, even with the class list shown.
    s.ShowClassList(kClassList);
    // Esc is pressed with results up and the class list on show, where both could claim it. The
    // class list's text must stay as pasted and no question may appear.
    QTest::keyClick(s.Bar()->SearchEdit, Qt::Key_Escape);
    QVERIFY(!s.Bar()->isVisible());
    QCOMPARE(w.ClassList->Memo3->toPlainText(), kClassList);
    QCOMPARE(VisibleViews(w), QList<int>{3});
    QCOMPARE(QApplication::focusWidget(), w.Report->Memo1);
    QVERIFY(s.f.prompts.ShownList().isEmpty());
}

void TestComposingWindow::searchChoosesAsItsView_data() {
    QTest::addColumn<bool>("student");
    QTest::addColumn<bool>("jump");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("down"); // Down presses before Enter
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("messages");

    const QStringList required = {"Name and gender are both required"};
    // Without a student, choosing a result does what a click on the view does: it shows the
    // message, adds nothing to the report and leaves the tab at 0.
    QTest::newRow("first section, no student")
        << false << true << "works" << 0 << "" << 0 << required;
    QTest::newRow("later section, no student")
        << false << true << "always" << 0 << "" << 0 << required;
    // The comment is in section 0, so jumping forward ends on tab 1.
    QTest::newRow("first section, jump forward")
        << true << true << "kind" << 0 << "He is kind; his work shows it." << 1 << QStringList();
    // "listen" finds both "# listens well." and "^ always listens."; one press of Down moves to
    // the second. It belongs to section 1, so the jump ends on tab 2, counted from the comment's
    // section and not from tab 0, where the search began.
    QTest::newRow("later section, jump forward")
        << true << true << "listen" << 1 << "He always listens." << 2 << QStringList();
    // Even without the jump the tab changes, from 0 to the section the comment came from.
    QTest::newRow("later section, no jump")
        << true << false << "read more" << 0 << "He should read more." << 2 << QStringList();
    QTest::newRow("last section, jump has nowhere to go")
        << true << true << "read more" << 0 << "He should read more." << 2 << QStringList();
}

void TestComposingWindow::searchChoosesAsItsView() {
    QFETCH(bool, student);
    QFETCH(bool, jump);
    QFETCH(QString, query);
    QFETCH(int, down);
    QFETCH(QString, report);
    QFETCH(int, tab);
    QFETCH(QStringList, messages);

    Window s;
    TForm1& w = *s.w;
    // The option is set in the running window's values, before the search is opened, so no
    // settings file is needed for it.
    w.Values().options.jumpForward = jump;
    if (student)
        SetStudent(w, QStringLiteral("Sam"), Gender::Male);
    w.Composing->OpenSearch();
    QTest::keyClicks(s.Bar()->SearchEdit, query);
    // The keys go to the search box throughout. The first result is already the chosen one, so a
    // row with 0 presses adds that.
    for (int i = 0; i < down; ++i)
        QTest::keyClick(s.Bar()->SearchEdit, Qt::Key_Down);
    QTest::keyClick(s.Bar()->SearchEdit, Qt::Key_Return);
    QCOMPARE(s.Report(), report);
    QCOMPARE(w.Sections->TabIndex(), tab);
    QCOMPARE(s.f.prompts.Texts("message"), messages);
    // The results stay for the next comment; the views stay covered.
    QVERIFY(s.Bar()->SearchResults->isVisible());
    QCOMPARE(VisibleViews(w), QList<int>{});
    s.Bar()->SearchEdit->clear();
    QCOMPARE(VisibleViews(w), QList<int>{tab + 1});
}

void TestComposingWindow::searchFollowsStudentAndBank() {
    Window s([](PreferenceChoices& p) { p.offerThey = true; });
    TForm1& w = *s.w;
    w.Values().options.jumpForward = true;
    SetStudent(w, QStringLiteral("Sam"), Gender::Male);
    w.Composing->OpenSearch();
    QTest::keyClicks(s.Bar()->SearchEdit, QStringLiteral("tries"));
    QListView* list = s.Bar()->SearchResults;
    QCOMPARE(list->model()->index(0, 0).data().toString(),
             QStringLiteral("Effort\nHe tries hard and he's been a help to himself."));
    // A click adds it, as Enter does.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The click needs the list laid out on the screen, hence the wait before it; the middle of the
    // first entry's rectangle is a point sure to hit it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(s.Report(), QStringLiteral("He tries hard and he's been a help to himself."));
    QCOMPARE(w.Sections->TabIndex(), 1);

    // The student changes: the list reads the new one at once, verbs agreed.
    SetStudent(w, QStringLiteral("Alex"), Gender::They);
    // The query is still "tries", though the comment now reads "They try". The result must not
    // drop out of the list because the verb was changed for the student.
    QCOMPARE(list->model()->index(0, 0).data().toString(),
             QStringLiteral("Effort\nThey try hard and they've been a help to themselves."));
    // "they try" stands nowhere in the bank, where the line is "^ tries hard", so this match
    // depends on the comment as it reads for Alex.
    s.Bar()->SearchEdit->setText(QStringLiteral("they try"));
    QCOMPARE(s.Bar()->ResultCount(), 1);

    // Another bank opened while searching: the same query finds in it, the views stay covered.
    const QString other =
        s.f.WriteFile("other.txt", "Only\r\n^ tries to help.\r\n\"\r\nMore\r\n# sings.\r\n");
    // The path answers the file question, so it is queued before the menu item that asks for it.
    s.f.prompts.Push(other);
    w.MenuItem6->trigger();
    QCOMPARE(s.Bar()->ResultCount(), 1);
    QCOMPARE(list->model()->index(0, 0).data().toString(),
             QStringLiteral("Only\nThey try to help."));
    QCOMPARE(VisibleViews(w), QList<int>{});
    QTest::keyClick(s.Bar()->SearchEdit, Qt::Key_Escape);
    // Tab 1 was open under the results, but the new bank starts at its first section, so view 1 is
    // what Esc uncovers.
    QCOMPARE(VisibleViews(w), QList<int>{1});
}

// ---- length limit --------------------------------------------------------------------------

void TestComposingWindow::lengthLimitOnTheCounts_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("words");
    QTest::addColumn<LengthState>("state");

    const auto C = LengthUnit::Characters;
    const auto W = LengthUnit::Words;
    const QString a899 = QString(899, QLatin1Char('a'));
    const QString a900 = QString(900, QLatin1Char('a'));
    const QString a1012 = QString(1012, QLatin1Char('a'));
    // With a limit of 1000 the amber state starts at 900, which is 90% of it: 899 is still normal
    // and 900 is amber.
    QTest::newRow("below 90%") << 1000 << C << a899 << "Characters = 899 / 1,000"
                               << "Words = 1" << LengthState::Normal;
    QTest::newRow("from 90%") << 1000 << C << a900 << "Characters = 900 / 1,000"
                              << "Words = 1" << LengthState::Amber;
    QTest::newRow("over") << 1000 << C << a1012 << "Characters = 1,012 / 1,000"
                          << "Words = 1" << LengthState::Red;
    // Reaching the limit exactly is amber; red starts at one more, as the 6 of 5 in the next row
    // shows. The characters, 23 here, aren't what is limited, so that panel shows a bare count.
    QTest::newRow("words at the limit") << 5 << W << "one two three four five"
                                        << "Characters = 23"
                                        << "Words = 5 / 5" << LengthState::Amber;
    QTest::newRow("words over") << 5 << W << "one two three four five six"
                                << "Characters = 27"
                                << "Words = 6 / 5" << LengthState::Red;
}

void TestComposingWindow::lengthLimitOnTheCounts() {
    QFETCH(int, limit);
    QFETCH(LengthUnit, unit);
    QFETCH(QString, report);
    QFETCH(QString, characters);
    QFETCH(QString, words);
    QFETCH(LengthState, state);

    Window s([&](PreferenceChoices& p) {
        p.lengthLimit = limit;
        p.lengthUnit = unit;
    });
    TForm1& w = *s.w;
    // Panel 0 counts characters and panel 1 counts words. The limit's unit decides which one is
    // marked; the other must keep its look throughout.
    QLabel* counted = w.Report->StatusPanels[unit == LengthUnit::Words ? 1 : 0];
    QLabel* other = w.Report->StatusPanels[unit == LengthUnit::Words ? 0 : 1];
    const QColor ownColour = TextColour(other);
    w.Report->Memo1->setPlainText(report);
    QCOMPARE(w.Report->StatusPanels[0]->text(), characters);
    QCOMPARE(w.Report->StatusPanels[1]->text(), words);
    // The warning colour is worked out for the background it stands on, so the expected value is
    // computed from the panel's own background and not written in as a constant.
    const QColor background = counted->palette().color(QPalette::Window);
    QCOMPARE(TextColour(counted),
             state == LengthState::Normal ? ownColour : LengthStateColour(state, background));
    QCOMPARE(counted->font().bold(), state != LengthState::Normal);
    QCOMPARE(TextColour(other), ownColour);
    // Shown whole, bold and all.
    QVERIFY(counted->width() >= counted->sizeHint().width());
    // Emptied, the panel gets its own look back.
    w.Report->Memo1->clear();
    QCOMPARE(TextColour(counted), ownColour);
    QVERIFY(!counted->font().bold());
}

void TestComposingWindow::lengthLimitBeforeCopy() {
    Window s([](PreferenceChoices& p) { p.lengthLimit = 1000; });
    TForm1& w = *s.w;
    QSignalSpy copied(w.Report, &ReportPanel::copied);
    const QString over = QString(1012, QLatin1Char('a'));
    w.Report->Memo1->setPlainText(over);

    // Answers are queued before the click because the question is asked while Copy is being
    // handled.
    s.f.prompts.Push(false); // Go Back: nothing happens
    QTest::mouseClick(w.Report->BitBtn2, Qt::LeftButton);
    QCOMPARE(s.f.prompts.Texts("choice"),
             QStringList{"This report is over the limit (1,012 of 1,000 characters). Copy it "
                         "anyway?"});
    // Enter, pressed by habit, goes back; each answer has its access key.
    QCOMPARE(s.f.prompts.lastButtons, (QStringList{"&Copy Anyway", "&Go Back"}));
    QCOMPARE(s.f.prompts.ShownList().last().defaultButton, QString("&Go Back"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(copied.count(), 0);
    // Going back must not leave the report selected, since the next key typed would replace it.
    QVERIFY(!w.Report->Memo1->textCursor().hasSelection());

    s.f.prompts.Push(true); // Copy Anyway
    QTest::mouseClick(w.Report->BitBtn2, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), over);
    QCOMPARE(copied.count(), 1);

    // At the limit nothing is asked.
    s.f.prompts.ClearShown();
    // Exactly 1000 characters, the most that is copied without a question. The letter differs from
    // before, so the clipboard check can't pass on the earlier copy.
    w.Report->Memo1->setPlainText(QString(1000, QLatin1Char('b')));
    QTest::mouseClick(w.Report->BitBtn2, Qt::LeftButton);
    QVERIFY(s.f.prompts.ShownList().isEmpty());
    QCOMPARE(QApplication::clipboard()->text(), QString(1000, QLatin1Char('b')));
    // An answer left in the queue would mean that a question expected above was not asked.
    QVERIFY(s.f.prompts.AllAnswersUsed());
}

void TestComposingWindow::lengthLimitTakesEffectAtOnce() {
    Window s;
    TForm1& w = *s.w;
    w.Report->Memo1->setPlainText(QStringLiteral("one two three four five six"));
    QCOMPARE(w.Report->StatusPanels[1]->text(), QStringLiteral("Words = 6"));
    s.AcceptPreferences([](PreferencesDialog* d) {
        // The second entry of the unit box is words, so the six words already in the report are
        // over the limit as soon as OK is pressed, with no further typing.
        d->LengthLimitBox->setValue(5);
        d->LengthUnitBox->setCurrentIndex(1);
    });
    QCOMPARE(w.Report->StatusPanels[1]->text(), QStringLiteral("Words = 6 / 5"));
    QVERIFY(w.Report->StatusPanels[1]->font().bold());
    // Back to none: the counts read as they always have.
    s.AcceptPreferences([](PreferencesDialog* d) { d->LengthLimitBox->setValue(0); });
    QCOMPARE(w.Report->StatusPanels[1]->text(), QStringLiteral("Words = 6"));
    QVERIFY(!w.Report->StatusPanels[1]->font().bold());
    // The panels must also shrink back to their usual widths, since the words panel may have been
    // widened for the longer bold text.
    QCOMPARE(w.Report->StatusPanels[0]->width(), 150);
    QCOMPARE(w.Report->StatusPanels[1]->width(), 100);
    QTest::mouseClick(w.Report->BitBtn2, Qt::LeftButton);
    QVERIFY(s.f.prompts.Texts("choice").isEmpty());
}

// ---- name check ----------------------------------------------------------------------------

void TestComposingWindow::nameCheckBeforeCopy_data() {
    QTest::addColumn<bool>("check");  // the preference
    QTest::addColumn<bool>("list");   // a class list pasted (else the box's instructions)
    QTest::addColumn<int>("student"); // line of the class list
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("question"); // empty: nothing asked
    QTest::addColumn<QString>("next");     // the student after copying

    // Two slips in one report: Ben is another student on the list, and "His" doesn't fit Amelia,
    // who is marked f. Both go into a single question, and the pronoun is quoted in small letters.
    const QString slip = QStringLiteral("Amelia Hart works well with Ben. His work is neat.");
    const QString said = QStringLiteral("Mentions Ben (another student). Uses 'his' (Amelia Hart "
                                        "is Female).");
    QTest::newRow("a slip") << true << true << 0 << slip << said << "Ben Okafor";
    QTest::newRow("clean report") << true << true << 0 << "Amelia Hart works hard. She is kind."
                                  << ""
                                  << "Ben Okafor";
    // Student 1 is Ben Okafor. "He" fits him, so the missing name is the one thing reported.
    QTest::newRow("name missing") << true << true << 1 << "He works hard."
                                  << "Does not mention Ben Okafor."
                                  << "Sam Lee";
    // The x makes Sam Lee a they student, for whom "she" is out of place. The question says which
    // words the student uses, where for Amelia it names the gender.
    QTest::newRow("they with a gendered pronoun")
        << true << true << 2 << "Sam Lee works hard. She is kind."
        << "Uses 'she' (Sam Lee uses they/them)."
        << "Grace O'Neill";
    // Grace O'Neill is on the list, but a first name that is also a word isn't taken for her where
    // a sentence starts and the capital proves nothing. "hers" fits Amelia, so nothing is asked.
    QTest::newRow("Grace starting a sentence is a word")
        << true << true << 0 << "Amelia Hart works hard. Grace under pressure is hers."
        << ""
        << "Ben Okafor";
    QTest::newRow("check off") << false << true << 0 << slip << ""
                               << "Ben Okafor";
    // Without a class list the same slips go unasked, the pronoun included.
    QTest::newRow("no class list") << true << false << 0 << slip << ""
                                   << "";
}

void TestComposingWindow::nameCheckBeforeCopy() {
    QFETCH(bool, check);
    QFETCH(bool, list);
    QFETCH(int, student);
    QFETCH(QString, report);
    QFETCH(QString, question);
    QFETCH(QString, next);

    Window s([&](PreferenceChoices& p) {
        // Needed for the x in the class list to select They; without it Sam Lee would load with no
        // gender.
        p.offerThey = true;
        p.nameCheck = check;
    });
    TForm1& w = *s.w;
    if (list) {
        s.ShowClassList(kClassList);
        s.GoTo(student);
    } else {
        w.MenuItem18->trigger(); // shown, but holding its instructions
        SetStudent(w, QStringLiteral("Amelia Hart"), Gender::Female);
    }
    w.Report->Memo1->setPlainText(report);
    // An answer is queued for the rows that expect a question and for no others, so the last check
    // of the test can tell that none was left over.
    if (!question.isEmpty())
        s.f.prompts.Push(true); // Copy Anyway
    QTest::mouseClick(w.Report->BitBtn2, Qt::LeftButton);
    QCOMPARE(s.f.prompts.Texts("choice"),
             question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
        QCOMPARE(s.f.prompts.lastButtons, (QStringList{"&Copy Anyway", "&Go Back"}));
        QCOMPARE(s.f.prompts.ShownList().last().defaultButton, QString("&Go Back"));
    }
    // The copy goes through in every row, either because nothing was asked or because Copy Anyway
    // was the answer.
    QCOMPARE(QApplication::clipboard()->text(), report);
    if (list) // copied with the class list shown: on to the next student
        QCOMPARE(w.Student->Name(), next);
    QVERIFY(s.f.prompts.AllAnswersUsed());
}

void TestComposingWindow::nameCheckGoBackLeavesEverything() {
    Window s;
    TForm1& w = *s.w;
    const QString log = s.f.Path(QStringLiteral("log.txt"));
    // The file name the log box asks for when it is ticked, so it has to be queued first.
    s.f.prompts.Push(log);
    w.Report->CheckBox1->setChecked(true);
    s.ShowClassList(kClassList);
    s.GoTo(0);
    QSignalSpy copied(w.Report, &ReportPanel::copied);
    const QString report = QStringLiteral("Amelia Hart helped Ben.");
    // The student's own full name is there and no pronoun is used, so the mention of Ben is the
    // only thing to ask about.
    w.Report->Memo1->setPlainText(report);

    s.f.prompts.Push(false); // Go Back
    QTest::mouseClick(w.Report->BitBtn2, Qt::LeftButton);
    QCOMPARE(s.f.prompts.Texts("choice"), QStringList{"Mentions Ben (another student)."});
    // Go Back has to come before everything a copy sets off: the clipboard, the copied signal, the
    // selection, the move to the next student and the log are checked in turn.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(copied.count(), 0);
    QCOMPARE(s.Report(), report);
    QVERIFY(!w.Report->Memo1->textCursor().hasSelection());
    QCOMPARE(w.Student->Name(), QStringLiteral("Amelia Hart"));
    QCOMPARE(w.ClassList->NamePosition, 0);
    // The log is still empty, so an entry is written just when the report is really copied.
    QCOMPARE(AppFixture::ReadFile(log), QByteArray());

    // The same report is copied again with the other answer, and what was held back above now
    // happens: the text is copied and logged, and the signal is sent once.
    s.f.prompts.Push(true); // Copy Anyway
    QTest::mouseClick(w.Report->BitBtn2, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), report);
    QCOMPARE(copied.count(), 1);
    // Looks for the report within the log, which may hold other text around it.
    QVERIFY(AppFixture::ReadFile(log).contains(report.toUtf8()));
    QCOMPARE(w.Student->Name(), QStringLiteral("Ben Okafor"));
    QCOMPARE(w.ClassList->NamePosition, 1);
    // The report is emptied for Ben Okafor, so Amelia's text can't run on into his.
    QVERIFY(s.Report().isEmpty());
}

QUILLON_GUI_TEST_MAIN(TestComposingWindow)
#include "test_composing_window.moc"
