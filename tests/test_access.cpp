// Every window read by a screen reader and under any palette: each control that takes the focus
// has an accessible name of its own, and every caption and box has enough contrast with what is
// behind it under a light, a dark and two high-contrast palettes.
#include "app/main_window.h"
#include "app/quillon_app.h"
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "bankedit/add_to_bank_dialog.h"
#include "bankedit/bank_editor_window.h"
#include "classlist/class_list_panel.h"
#include "common/shared_values.h"
#include "compose/report_marks.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "settings/colours_dialog.h"
#include "settings/preferences_dialog.h"
#include "settings/shortcut_words_dialog.h"
#include "spelling/bank_check_window.h"
#include "spelling/check_spelling_dialog.h"
#include "support/gui_test_main.h"
#include "widgets/bitbtn.h"
#include "widgets/colour.h"
#include "widgets/readable_colour.h"
#include "workbook/class_reports_window.h"
#include "workbook/import_class_list_dialog.h"

#include "support/app_fixture.h"
#include "support/palettes.h"
#include "support/window_helpers.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace quillon;
using namespace quillon::test;

namespace {

// ---- What a screen reader finds ----

QString Describe(const QObject* object) {
    const QString name = object->objectName();
    return QStringLiteral("%1 (%2)").arg(name.isEmpty() ? QStringLiteral("<no object name>") : name,
                                         QString::fromLatin1(object->metaObject()->className()));
}

struct AccessReport {
    QStringList unnamed;     // focusable controls without a name
    QStringList repeated;    // names two controls share in the same place
    QStringList unreachable; // focusable widgets the accessibility tree never reaches
    QStringList names;       // every name found, with the groups it stands in
    QList<QObject*> visited; // every object reached
};

// Walks the window's accessibility tree as a screen reader does. A control's full name is its
// own name after those of the named groups it stands in, so the "No" of one question and the
// "No" of another are told apart, as a screen reader tells them.
void Walk(QAccessibleInterface* node, const QString& groups, QWidget* window, AccessReport& report,
          QHash<QString, QString>& seen) {
    if (!node || !node->isValid())
        return;
    // Items of lists and tables are content, named by their text; a drop-down's list is a
    // window of its own.
    auto* widget = qobject_cast<QWidget*>(node->object());
    if (!widget || widget->window() != window)
        return;
    report.visited << widget;
    QString name = node->text(QAccessible::Name).trimmed();
    // On Linux a drop-down list's name is the entry it shows, and a screen reader names the
    // list by the label that points at it.
    if (node->role() == QAccessible::ComboBox) {
        QStringList labels;
        for (const auto& [other, relation] : node->relations(QAccessible::Label))
            if (qobject_cast<QLabel*>(other->object()))
                labels << other->text(QAccessible::Name).trimmed();
        name = labels.join(QLatin1Char(' '));
    }
    const QAccessible::State state = node->state();
    if (state.focusable && widget != window) {
        const QString what = Describe(widget);
        if (name.isEmpty()) {
            report.unnamed << what;
        } else {
            const QString full = groups + name;
            report.names << full;
            if (seen.contains(full))
                report.repeated << QStringLiteral("\"%1\": %2 and %3").arg(full, seen[full], what);
            else
                seen.insert(full, what);
        }
    }
    const QString inner = node->role() == QAccessible::Grouping && !name.isEmpty()
                              ? groups + name + QStringLiteral(" / ")
                              : groups;
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), inner, window, report, seen);
}

AccessReport CheckAccess(QWidget* window) {
    AccessReport report;
    QHash<QString, QString> seen;
    Walk(QAccessible::queryAccessibleInterface(window), QString(), window, report, seen);
    // A control left out of the tree is as silent as one without a name. The line edit inside a
    // spin box is the spin box's own part, and the tree speaks of the spin box.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || w->window() != window ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (!report.visited.contains(w))
            report.unreachable << Describe(w);
    }
    return report;
}

// ---- What the eye finds ----

// What is painted behind a widget that paints no background of its own: the window's colour of
// the nearest widget around it that does.
QColor ShownBehind(const QWidget* widget) {
    const QWidget* w = widget;
    while (!w->isWindow() && !w->autoFillBackground())
        w = w->parentWidget();
    return w->palette().color(QPalette::Active, QPalette::Window);
}

struct TextOnGround {
    bool hasText = false;
    QColor text;
    QColor ground;
};

// The colours a widget's text is drawn in and on, as the style paints them.
TextOnGround ColoursOf(const QWidget* w) {
    const QPalette& p = w->palette();
    auto on = [&](QPalette::ColorRole text, QColor ground) {
        return TextOnGround{true, p.color(QPalette::Active, text), ground};
    };
    auto box = [&] { return on(QPalette::Text, p.color(QPalette::Active, QPalette::Base)); };
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text().isEmpty() ? TextOnGround{}
                                       : on(label->foregroundRole(), ShownBehind(w));
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title().isEmpty() ? TextOnGround{} : on(QPalette::WindowText, ShownBehind(w));
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return on(QPalette::WindowText, ShownBehind(w));
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const auto* bit = qobject_cast<const BitBtn*>(w);
        const bool text = !button->text().isEmpty() || (bit && !bit->Caption().isEmpty());
        return text ? on(QPalette::ButtonText, p.color(QPalette::Active, QPalette::Button))
                    : TextOnGround{};
    }
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable()
                   ? box()
                   : on(QPalette::ButtonText, p.color(QPalette::Active, QPalette::Button));
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QAbstractItemView*>(w))
        return box();
    if (qobject_cast<const QTabBar*>(w))
        return on(QPalette::WindowText, ShownBehind(w));
    if (qobject_cast<const QMenuBar*>(w))
        return on(QPalette::ButtonText, ShownBehind(w));
    return {};
}

// Every caption and box of the window that reads worse than the minimum.
QStringList Unreadable(QWidget* window, double minimum) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A greyed-out control is meant to stand back; a popup is a window of its own.
        if (!w->isEnabled() || w->window() != window)
            continue;
        const TextOnGround c = ColoursOf(w);
        if (!c.hasText)
            continue;
        const double ratio = ContrastRatio(c.text, c.ground);
        if (ratio < minimum)
            out << QStringLiteral("%1: %2 on %3, %4:1")
                       .arg(Describe(w), c.text.name(), c.ground.name())
                       .arg(ratio, 0, 'f', 2);
    }
    return out;
}

const char* const kBank = "// Year 8 science\r\n"
                          "Attitude\r\n# listens well.\r\n~ work is neat.\r\n\"\r\n"
                          "Practical work\r\n# handles the equipment safely.\r\n\"\r\n"
                          "\r\n# has no title here.\r\n\"\r\n";

// The program started with a bank, a student, and the class list showing: all its panels in use.
struct Program {
    AppFixture f;
    TForm1* w = nullptr;

    Program() {
        const QString bank = f.WriteFile("science.qbk", kBank);
        f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
        w = &f.Start();
        SetStudent(*w, "Ann", Gender::Female);
        w->ClassList->MenuItem18Click();
        // The section views, each made when its tab is first chosen.
        for (int k = 0; k < kMaxSections; ++k)
            w->Sections->SynEdit(k);
    }

    // Every window of the program, with those made only when their command runs (the six other
    // windows, Preferences, the spelling windows, Class Reports, Import Class List) made here.
    QList<QWidget*> Windows() {
        f.app->Form2();
        f.app->Aboutbox();
        f.app->Form3();
        f.app->help();
        f.app->update1();
        f.app->Form4();
        w->PreferencesWindow();
        if (!bankCheck)
            bankCheck = std::make_unique<BankCheckWindow>(QByteArray(kBank), "science.qbk",
                                                          *w->Spelling, w->Values().shortcuts, w);
        if (!spelling)
            spelling = std::make_unique<CheckSpellingDialog>(w->Report->Memo1, *w->Spelling,
                                                             QStringList{}, f.prompts, w);
        if (!classReports)
            classReports = std::make_unique<ClassReportsWindow>(w);
        if (!import)
            import = std::make_unique<ImportClassListDialog>(
                f.WriteFile("8B.csv", "Name,Gender\r\nAnn,f\r\nBen,m\r\n"), w);
        // The bank editor (the third section, without a title, is marked) and Add to Bank,
        // both with they/them offered.
        if (!bankEditor) {
            bankEditor = std::make_unique<BankEditorWindow>(
                BankFile{QString(), kBank}, *w->Spelling, w->Report->Expansion(), true, f.prompts,
                w);
            bankEditor->SelectLine(0, 0);
        }
        if (!addToBank)
            addToBank = std::make_unique<AddToBankDialog>(
                "# listens well.", QStringList{"Attitude", "Practical work"}, 0,
                w->Report->Expansion(), true, "science.qbk", w);
        QList<QWidget*> windows;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Menus and the lists of drop-down boxes are read with their owner.
            if (qobject_cast<QMenu*>(top) || top->windowType() == Qt::Popup ||
                top->windowType() == Qt::ToolTip || top->objectName().startsWith("qt_"))
                continue;
            windows << top;
        }
        return windows;
    }

    std::unique_ptr<BankCheckWindow> bankCheck;
    std::unique_ptr<CheckSpellingDialog> spelling;
    std::unique_ptr<ClassReportsWindow> classReports;
    std::unique_ptr<ImportClassListDialog> import;
    std::unique_ptr<BankEditorWindow> bankEditor;
    std::unique_ptr<AddToBankDialog> addToBank;
};

QStringList WindowNames(const QList<QWidget*>& windows) {
    QStringList names;
    for (QWidget* window : windows)
        names << window->objectName();
    names.sort();
    return names;
}

} // namespace

class TestAccess : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();

    void walkerCatchesWhatIsMissing();
    void everyControlIsNamed();
    void sectionViewsNamedByTheirTabs();

    void contrastMeasured_data();
    void contrastMeasured();
    void everyCaptionReads_data();
    void everyCaptionReads();
    void settingsColoursKeptUnderEveryPalette();
    void reportMarksRead_data();
    void reportMarksRead();

  private:
    QPalette startPalette_;
};

void TestAccess::initTestCase() {
    startPalette_ = QApplication::palette();
}

void TestAccess::cleanup() {
    QApplication::setPalette(startPalette_);
}

// A window with one control of each kind left unnamed, and the two ways a name is given.
void TestAccess::walkerCatchesWhatIsMissing() {
    QWidget window;
    window.setObjectName("Window");
    auto* layout = new QVBoxLayout(&window);
    auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(name);
        layout->addWidget(w);
        return w;
    };
    add(new QLineEdit, "UnnamedEdit");
    add(new QPlainTextEdit, "UnnamedBox");
    add(new QComboBox, "UnnamedList");
    // A list shows an entry, which is no name; nor is a name set on it, which Linux ignores.
    auto* shows = static_cast<QComboBox*>(add(new QComboBox, "EntryOnly"));
    shows->addItems({"Red", "Blue"});
    shows->setAccessibleName("Colour");
    auto* labelledList = static_cast<QComboBox*>(add(new QComboBox, "LabelledList"));
    labelledList->addItems({"Red", "Blue"});
    auto* listLabel = new QLabel("&Colour:");
    listLabel->setBuddy(labelledList);
    layout->addWidget(listLabel);
    add(new QSpinBox, "UnnamedSpin");
    auto* icon = static_cast<QToolButton*>(add(new QToolButton, "IconOnly"));
    icon->setFocusPolicy(Qt::TabFocus);
    auto* labelled = add(new QLineEdit, "LabelledEdit");
    auto* label = new QLabel("&Name:");
    label->setBuddy(labelled);
    layout->addWidget(label);
    add(new QLineEdit, "NamedEdit")->setAccessibleName("Name");
    add(new QPushButton("Clear"), "ClearOne");
    add(new QPushButton("Clear"), "ClearTwo");
    // The same caption in two named groups is told apart by the group.
    for (const char* title : {"First", "Second"}) {
        auto* group = new QGroupBox(title);
        group->setObjectName(title);
        auto* inside = new QVBoxLayout(group);
        inside->addWidget(new QRadioButton("No"));
        layout->addWidget(group);
    }
    // A control hidden now is read when it shows: it counts too.
    add(new QLineEdit, "HiddenEdit")->hide();

    const AccessReport report = CheckAccess(&window);
    QStringList unnamed = report.unnamed;
    unnamed.sort();
    QCOMPARE(unnamed, (QStringList{"EntryOnly (QComboBox)", "HiddenEdit (QLineEdit)",
                                   "IconOnly (QToolButton)", "UnnamedBox (QPlainTextEdit)",
                                   "UnnamedEdit (QLineEdit)", "UnnamedList (QComboBox)",
                                   "UnnamedSpin (QSpinBox)"}));
    QCOMPARE(report.repeated,
             QStringList{"\"Clear\": ClearOne (QPushButton) and ClearTwo (QPushButton)"});
    QVERIFY(report.names.contains("Name:"));
    QVERIFY(report.names.contains("Name"));
    QVERIFY(report.names.contains("Colour:"));
    QVERIFY2(report.names.contains("First / No") && report.names.contains("Second / No"),
             qPrintable(report.names.join(", ")));
    QCOMPARE(report.unreachable, QStringList{});
}

void TestAccess::everyControlIsNamed() {
    Program program;
    const QList<QWidget*> windows = program.Windows();
    // The seven windows, Preferences, and the spelling and class windows.
    for (const char* name :
         {"Form1", "Form2", "Form3", "Form4", "Aboutbox", "help", "update1", "PreferencesDialog"})
        QVERIFY2(WindowNames(windows).contains(name), qPrintable(WindowNames(windows).join(", ")));
    QVERIFY(windows.contains(program.bankCheck.get()));
    QVERIFY(windows.contains(program.spelling.get()));
    QVERIFY(windows.contains(program.classReports.get()));
    QVERIFY(windows.contains(program.import.get()));
    QVERIFY(windows.contains(program.bankEditor.get()));
    QVERIFY(windows.contains(program.addToBank.get()));

    QStringList problems;
    int named = 0;
    for (QWidget* window : windows) {
        const AccessReport report = CheckAccess(window);
        for (const QString& what : report.unnamed)
            problems << window->objectName() + ": no name: " + what;
        for (const QString& what : report.repeated)
            problems << window->objectName() + ": same name: " + what;
        for (const QString& what : report.unreachable)
            problems << window->objectName() + ": not in the tree: " + what;
        named += report.names.size();
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

    // The names a teacher hears for the controls the issue names.
    const AccessReport main = CheckAccess(program.w);
    for (const char* name :
         {"Student's name", "Report", "Class list", "Clear report", "Clear class list",
          "Scroll down to the next student", "Scroll up to the previous student", "Attitude",
          "Practical work", "Student's Gender / Male", "Copy to Clipboard"})
        QVERIFY2(main.names.contains(name),
                 qPrintable(name + (" not in " + main.names.join(", "))));
    QVERIFY(named > 60);
    const AccessReport shortcuts = CheckAccess(program.f.app->Form2());
    QVERIFY(shortcuts.names.contains("Male word for ~"));
    QVERIFY(shortcuts.names.contains("Female word for >"));
    const AccessReport editor = CheckAccess(program.bankEditor.get());
    for (const char* name :
         {"Header:", "Sections / Section titles", "Lines / Comment lines", "Sections / Move Up",
          "Lines / Move Up", "Problems / Problems in the bank",
          "Preview of the selected line / Sample name:",
          "Preview of the selected line / Female: Ann listens well."})
        QVERIFY2(editor.names.contains(name),
                 qPrintable(name + (" not in " + editor.names.join(", "))));
    const AccessReport colours = CheckAccess(program.f.app->Form4());
    QVERIFY(colours.names.contains("Comment Bank Text"));
    QVERIFY(colours.names.contains("Report Box Comments"));
}

void TestAccess::sectionViewsNamedByTheirTabs() {
    Program program;
    TForm1& w = *program.w;
    auto viewName = [&w](int k) {
        return QAccessible::queryAccessibleInterface(w.Sections->SynEdit(k))
            ->text(QAccessible::Name);
    };
    QTabBar* bar = w.Sections->TabControl1->Bar();
    auto tabName = [bar](int k) {
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
        return tabs->child(k)->text(QAccessible::Name);
    };
    QCOMPARE(viewName(0), QString("Attitude"));
    QCOMPARE(viewName(1), QString("Practical work"));
    // A section with no title is named by its number, as are the views with no section.
    QCOMPARE(viewName(2), QString("Section 3"));
    QCOMPARE(tabName(2), QString("Section 3"));
    QCOMPARE(viewName(14), QString("Section 15"));
    QCOMPARE(tabName(1), QString("Practical work"));

    // Another bank renames them.
    const QString other = program.f.WriteFile("maths.txt", "Number\r\n# adds.\r\n\"\r\n"
                                                           "Shape & space\r\n# draws.\r\n\"\r\n");
    w.Sections->OpenCommentBank(other);
    QCOMPARE(viewName(0), QString("Number"));
    QCOMPARE(viewName(1), QString("Shape & space"));
    QCOMPARE(tabName(1), QString("Shape & space"));
    QCOMPARE(viewName(2), QString("Section 3"));
    QVERIFY(QAccessible::queryAccessibleInterface(w.Sections->SynEdit(1))
                ->text(QAccessible::Description)
                .contains("Section 2"));

    // Reset All leaves no bank: numbers again.
    program.f.prompts.Push(true);
    w.MenuItem22Click();
    QCOMPARE(viewName(0), QString("Section 1"));
    QCOMPARE(viewName(1), QString("Section 2"));
}

void TestAccess::contrastMeasured_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same") << QColor(120, 30, 200) << QColor(120, 30, 200) << 1.0;
    QTest::newRow("black on dark grey") << QColor(Qt::black) << QColor(0x35, 0x35, 0x35) << 1.71;
    QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    QTest::newRow("blue on black") << QColor(Qt::blue) << QColor(Qt::black) << 2.44;
}

// The measure the tests below rest on, against values worked by hand.
void TestAccess::contrastMeasured() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(ContrastRatio(a, b))));
    QCOMPARE(ContrastRatio(a, b), ContrastRatio(b, a));
}

void TestAccess::everyCaptionReads_data() {
    QTest::addColumn<QString>("palette");
    QTest::addColumn<bool>("whileRunning"); // changed after the windows were made
    for (const char* name : {"light", "dark", "contrast", "contrast-light"})
        QTest::newRow(name) << QString(name) << false;
    QTest::newRow("dark, chosen while running") << "dark" << true;
    QTest::newRow("contrast, chosen while running") << "contrast" << true;
    QTest::newRow("back to light while running") << "light" << true;
}

void TestAccess::everyCaptionReads() {
    QFETCH(QString, palette);
    QFETCH(bool, whileRunning);
    if (whileRunning)
        QApplication::setPalette(palette == "light" ? DarkPalette() : LightPalette());
    else
        QApplication::setPalette(PaletteNamed(palette));
    Program program;
    const QList<QWidget*> windows = program.Windows();
    if (whileRunning)
        QApplication::setPalette(PaletteNamed(palette));
    QCoreApplication::processEvents();

    QStringList problems;
    int measured = 0;
    for (QWidget* window : windows) {
        for (const QString& what : Unreadable(window, 4.5))
            problems << window->objectName() + ": " + what;
        for (QWidget* w : window->findChildren<QWidget*>())
            measured += ColoursOf(w).hasText ? 1 : 0;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(measured > 80);

    // The accents stay what they were where they read, and keep their hue where they had to
    // move: the key box is red, New Paragraph blue, Copy green.
    const QColor key = program.w->Student->Label7->palette().color(QPalette::WindowText);
    const QColor paragraph = program.w->Report->BitBtn3->palette().color(QPalette::ButtonText);
    const QColor copy = program.w->Report->BitBtn2->palette().color(QPalette::ButtonText);
    QVERIFY2(key.red() > key.green() + 60 && key.red() > key.blue() + 60, qPrintable(key.name()));
    QVERIFY2(paragraph.blue() > paragraph.red() + 60, qPrintable(paragraph.name()));
    QVERIFY2(copy.green() > copy.red() + 60, qPrintable(copy.name()));
    if (palette == "contrast") // red and green read on black as they are
        QCOMPARE(key, QColor(Qt::red));
}

void TestAccess::reportMarksRead_data() {
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QColor>("background"); // the comment bank's colours
    QTest::addColumn<QColor>("text");
    for (const char* name : {"light", "dark", "contrast", "contrast-light"})
        QTest::newRow(name) << QString(name) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark, yellow on black") << "dark" << QColor(Qt::black) << QColor(Qt::yellow);
    QTest::newRow("light, navy on pastel") << "light" << QColor(255, 255, 187) << QColor(0, 0, 128);
}

// The tick on a line already in the report reads as the line's text does, highlighted or not,
// whatever the palette and the bank's colours; and a screen reader is told of it.
void TestAccess::reportMarksRead() {
    QFETCH(QString, palette);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QApplication::setPalette(PaletteNamed(palette));
    Program program;
    TForm1& w = *program.w;
    w.Values().colours.bankBackground = FromQColor(background);
    w.Values().colours.bankText = FromQColor(text);
    w.ApplyColourSet();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    SectionView* view = w.Sections->SynEdit(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, LinePoint(view, 1));
    w.Marks->UpdateNow();
    QVERIFY(view->Marked(1));
    QVERIFY(!view->Marked(0));

    const auto tickContrast = [view](int line) {
        const QImage image = view->viewport()->grab().toImage();
        const QRect rect = view->MarkRect(line);
        const QColor ground = image.pixelColor(rect.topLeft());
        double best = 1;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                best = std::max(best, ContrastRatio(image.pixelColor(x, y), ground));
        return best;
    };
    // Highlighted with the keys here (colours swapped), then framed without them.
    view->setFocus();
    QVERIFY(view->hasFocus());
    QVERIFY2(tickContrast(1) >= 4.5, qPrintable(QString::number(tickContrast(1))));
    w.Report->Memo1->setFocus();
    QVERIFY2(tickContrast(1) >= 4.5, qPrintable(QString::number(tickContrast(1))));
    QVERIFY(QAccessible::queryAccessibleInterface(view)
                ->text(QAccessible::Description)
                .contains("in the report"));
}

// The colours the settings define are put on as before, whatever the palette.
void TestAccess::settingsColoursKeptUnderEveryPalette() {
    for (const char* name : {"light", "dark", "contrast"}) {
        QApplication::setPalette(PaletteNamed(name));
        Program program;
        TForm1& w = *program.w;
        QCOMPARE(w.Report->Memo1->palette().color(QPalette::Base), QColor(187, 255, 255));
        QCOMPARE(w.Report->Memo1->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(w.Sections->SynEdit(3)->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(w.Sections->SynEdit(3)->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(w.Report->Panel5->palette().color(QPalette::Window), QColor(255, 128, 0));
        QCOMPARE(w.Report->CheckBox1->palette().color(QPalette::WindowText), QColor(Qt::black));
        // Colours the teacher chose stay as chosen under a palette change.
        w.Values().colours.reportBackground = 0x000080; // red 128
        w.Values().colours.reportText = 0xFFFFFF;
        w.ApplyColourSet();
        QApplication::setPalette(DarkPalette());
        QCOMPARE(w.Report->Memo1->palette().color(QPalette::Base), QColor(128, 0, 0));
        QCOMPARE(w.Report->Memo1->palette().color(QPalette::Text), QColor(Qt::white));
    }
}

QUILLON_GUI_TEST_MAIN(TestAccess)
#include "test_access.moc"
