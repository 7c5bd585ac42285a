// Quillon on the desktop: the command line (read, and answered by the real program with no
// display), a bank file dropped on a window, and the list of recent comment banks with its menu.
#include "app/command_line.h"
#include "bank/bank_drop.h"
#include "bank/section_area.h"
#include "bank/tab_control.h"
#include "classlist/class_list_panel.h"
#include "common/preferences.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "settings/recent_list.h"
#include "support/gui_test_main.h"
#include "widgets/bitbtn.h"

#include "support/app_fixture.h"
#include "support/files.h"
#include "support/window_helpers.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace quillon;
using quillon::test::AppFixture;
using quillon::test::WriteAll;

namespace {

// What the window system would do with a drag at pos: the widget under it, or the nearest of its
// parents that takes drops, gets the events, in its own coordinates.
QWidget* DropTarget(QWidget* window, QPoint pos) {
    QWidget* widget = window->childAt(pos);
    if (!widget)
        widget = window;
    while (widget && !widget->acceptDrops() && !widget->isWindow())
        widget = widget->parentWidget();
    return widget && widget->acceptDrops() ? widget : nullptr;
}

struct DragResult {
    bool entered = false; // the drag was accepted on entering
    bool dropped = false; // the drop was accepted
};

// Drags the data onto the window at the point and drops it there.
DragResult DragAndDrop(QWidget* window, QPoint pos, const QMimeData& data) {
    DragResult result;
    QWidget* target = DropTarget(window, pos);
    if (!target)
        return result;
    const QPoint local = target->mapFrom(window, pos);
    QDragEnterEvent enter(local, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    result.entered = enter.isAccepted();
    if (!result.entered)
        return result;
    QDropEvent drop(QPointF(local), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    result.dropped = drop.isAccepted();
    return result;
}

// The program, as built, with no display at all.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun RunProgram(const QStringList& arguments, const QString& platform) {
    QTemporaryDir dir;
    // A copy in a folder of its own, so that a run that starts after all writes no settings
    // beside the build.
    const QString program = dir.filePath(QStringLiteral("quillon"));
    ProgramRun run;
    if (!QFile::copy(QStringLiteral(QUILLON_PROGRAM), program))
        return run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("HOME"), dir.path());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A window with a box that takes drops of its own and a button that does not.
struct DropWindow {
    QWidget window;
    QLineEdit* name = new QLineEdit(&window);
    QPlainTextEdit* report = new QPlainTextEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Copy"), &window);
    QStringList opened;

    DropWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(name);
        layout->addWidget(report);
        layout->addWidget(button);
        window.resize(300, 300);
        auto* drop = new BankDrop(&window, [this](const QString& path) { opened << path; });
        drop->Watch(report);
        window.show();
    }

    QPoint Centre(QWidget* widget) const { return widget->mapTo(&window, widget->rect().center()); }
};

// A bank of the given section titles, one comment each.
QByteArray BankOf(const QStringList& titles) {
    QByteArray bytes;
    for (const QString& title : titles)
        bytes += title.toUtf8() + "\r\n# is named in " + title.toUtf8() + ".\r\n\"\r\n";
    return bytes;
}

QStringList Captions(TForm1& w) {
    return w.Sections->TabControl1->Captions();
}

QByteArray StoredBankLine(const AppFixture& f) {
    return quillon::test::ReadAll(f.SettingsPath()).split('\n').value(13).trimmed();
}

// The recent banks menu as it shows when opened: its entries' captions, "Clear List" last.
QStringList RecentEntries(TForm1& w) {
    emit w.RecentBanksMenu->aboutToShow();
    QStringList out;
    for (QAction* action : w.RecentBanksMenu->actions())
        if (!action->isSeparator())
            out << action->text();
    return out;
}

QAction* RecentEntry(TForm1& w, int index) {
    emit w.RecentBanksMenu->aboutToShow();
    QList<QAction*> entries;
    for (QAction* action : w.RecentBanksMenu->actions())
        if (!action->isSeparator())
            entries << action;
    return entries.value(index);
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
  private slots:
    void readCommandLine_data();
    void readCommandLine();
    void programAnswersOnTheTerminal_data();
    void programAnswersOnTheTerminal();

    void dragCarries_data();
    void dragCarries();
    void bankDroppedOnABox();
    void textStillDropsIntoABox();

    void recentList();
    void recentListFromAnEditedFile();
    void recentCaption_data();
    void recentCaption();
    void recentMenu();

    void commandLineBankOpensAtStart();
    void commandLineBankUnreadable_data();
    void commandLineBankUnreadable();
    void bankDroppedOnTheWindow_data();
    void bankDroppedOnTheWindow();
    void textStillDropsIntoTheWindowsBoxes();
    void recentBanksMenuFollowsEveryLoad();
};

// ---- Command line ----

void TestDesktop::readCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("bankPath");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("answerHas");
    const QString here = QDir::currentPath();
    QTest::newRow("nothing") << QStringList{} << QString() << -1 << QString();
    QTest::newRow("absolute file")
        << QStringList{"/banks/Year 7.qbk"} << "/banks/Year 7.qbk" << -1 << QString();
    QTest::newRow("relative file, from the current folder")
        << QStringList{"banks/../english.qba"} << here + "/english.qba" << -1 << QString();
    QTest::newRow("a file: address")
        << QStringList{"file:///banks/Year%207.qbk"} << "/banks/Year 7.qbk" << -1 << QString();
    QTest::newRow("a file after --")
        << QStringList{"--", "--odd name.txt"} << here + "/--odd name.txt" << -1 << QString();
    QTest::newRow("--version") << QStringList{"--version"} << QString() << 0
                               << QStringLiteral("Quillon " QUILLON_VERSION_TEXT "\n");
    QTest::newRow("-v") << QStringList{"-v"} << QString() << 0
                        << QStringLiteral("Quillon " QUILLON_VERSION_TEXT "\n");
    QTest::newRow("--help") << QStringList{"--help"} << QString() << 0 << "[FILE]";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << QString() << 0 << "[FILE]";
    QTest::newRow("-h beside a file")
        << QStringList{"a.qbk", "-h"} << QString() << 0 << "--version";
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << QString() << 1 << "Unknown option 'bogus'.";
    QTest::newRow("two files") << QStringList{"a.qbk", "b.qbk"} << QString() << 1
                               << "Only one comment bank can be opened.";
}

void TestDesktop::readCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, bankPath);
    QFETCH(int, exitCode);
    QFETCH(QString, answerHas);
    const CommandLine line = ReadCommandLine(QStringList{"quillon"} + arguments);
    QCOMPARE(line.bankPath, bankPath);
    QCOMPARE(line.exitCode, exitCode);
    if (answerHas.isEmpty())
        QVERIFY(line.answer.isEmpty());
    else
        QVERIFY2(line.answer.contains(answerHas), qPrintable(line.answer));
    // An error shows the usage with it.
    if (exitCode == 1)
        QVERIFY(line.answer.contains(QStringLiteral("Usage:")));
}

void TestDesktop::programAnswersOnTheTerminal_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // empty: no window system at all
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out"); // exactly, or contained when it ends with "..."
    QTest::addColumn<QByteArray>("err"); // contained
    QTest::newRow("--version") << QStringList{"--version"} << QString() << 0
                               << QByteArray("Quillon " QUILLON_VERSION_TEXT "\n") << QByteArray();
    QTest::newRow("--help") << QStringList{"--help"} << QString() << 0 << QByteArray("Usage: ...")
                            << QByteArray();
    QTest::newRow("--help-all, Qt's options too") << QStringList{"--help-all"} << "offscreen" << 0
                                                  << QByteArray("Usage: ...") << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "offscreen" << 1 << QByteArray()
                                    << QByteArray("Unknown option 'bogus'.");
    QTest::newRow("two files") << QStringList{"a.qbk", "b.qbk"} << "offscreen" << 1 << QByteArray()
                               << QByteArray("Only one comment bank can be opened.");
    // Qt's own options are Qt's, not errors.
    QTest::newRow("a window system option is no error")
        << QStringList{"-platform", "offscreen", "--bogus"} << QString() << 1 << QByteArray()
        << QByteArray("Unknown option 'bogus'.");
}

void TestDesktop::programAnswersOnTheTerminal() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const ProgramRun run = RunProgram(arguments, platform);
    QCOMPARE(run.exitCode, exitCode);
    if (out.endsWith("...")) {
        QVERIFY2(run.out.startsWith(out.chopped(3)), run.out.constData());
        for (const char* option : {"[FILE]", "--help", "--version"})
            QVERIFY2(run.out.contains(option), run.out.constData());
        // The window system's options are listed only when asked for, and then by Qt.
        QCOMPARE(run.out.contains("-platform"), arguments.contains("--help-all"));
    } else {
        QCOMPARE(run.out, out);
    }
    if (exitCode == 0)
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.contains(err), run.err.constData());
    QVERIFY2(!run.err.contains("'platform'"), run.err.constData());
}

// ---- Drag and drop ----

void TestDesktop::dragCarries_data() {
    QTest::addColumn<QStringList>("names"); // files made in a temporary folder; "/" ends a folder
    QTest::addColumn<QStringList>("urls");  // dragged; "TMP/" stands for the folder
    QTest::addColumn<bool>("taken");
    QTest::newRow("a .qbk bank") << QStringList{"Year 7.qbk"} << QStringList{"TMP/Year 7.qbk"}
                                 << true;
    QTest::newRow("a .QBA bank, capitals")
        << QStringList{"ENG.QBA"} << QStringList{"TMP/ENG.QBA"} << true;
    QTest::newRow("a .txt bank") << QStringList{"maths.txt"} << QStringList{"TMP/maths.txt"}
                                 << true;
    QTest::newRow("a file of another kind")
        << QStringList{"report.pdf"} << QStringList{"TMP/report.pdf"} << false;
    QTest::newRow("two banks") << QStringList{"a.qbk", "b.qbk"}
                               << QStringList{"TMP/a.qbk", "TMP/b.qbk"} << false;
    QTest::newRow("a folder named like a bank")
        << QStringList{"old.qbk/"} << QStringList{"TMP/old.qbk"} << false;
    QTest::newRow("a web address")
        << QStringList{} << QStringList{"https://quillon.example.org/a.qbk"} << false;
}

void TestDesktop::dragCarries() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, urls);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    for (const QString& name : names) {
        if (name.endsWith('/'))
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        else
            QVERIFY(WriteAll(dir.filePath(name), "Title\nComment\n"));
    }
    QList<QUrl> dragged;
    for (QString url : urls) {
        if (url.startsWith("TMP/"))
            dragged << QUrl::fromLocalFile(dir.filePath(url.mid(4)));
        else
            dragged << QUrl(url);
    }
    QMimeData data;
    data.setUrls(dragged);

    DropWindow w;
    // Dropped on the window itself and on a button, which passes drops to the window.
    const DragResult onWindow = DragAndDrop(&w.window, QPoint(1, 1), data);
    const DragResult onButton = DragAndDrop(&w.window, w.Centre(w.button), data);
    QCOMPARE(onWindow.entered, taken);
    QCOMPARE(onWindow.dropped, taken);
    QCOMPARE(onButton.entered, taken);
    QCOMPARE(onButton.dropped, taken);
    // The bank opens once the drop is over, not inside it.
    QVERIFY(w.opened.isEmpty());
    QCoreApplication::processEvents();
    const QStringList expected =
        taken ? QStringList{dragged.first().toLocalFile(), dragged.first().toLocalFile()}
              : QStringList{};
    QCOMPARE(w.opened, expected);
}

void TestDesktop::bankDroppedOnABox() {
    QTemporaryDir dir;
    const QString bank = dir.filePath("science.qbk");
    QVERIFY(WriteAll(bank, "Title\nComment\n"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(bank)});
    data.setText(QUrl::fromLocalFile(bank).toString()); // as file managers send it
    DropWindow w;
    w.report->setPlainText("Tom works hard.");

    // The report box is watched: the bank opens and the box keeps its text.
    const DragResult onReport = DragAndDrop(&w.window, w.Centre(w.report), data);
    QVERIFY(onReport.entered);
    QVERIFY(onReport.dropped);
    QCoreApplication::processEvents();
    QCOMPARE(w.opened, QStringList{bank});
    QCOMPARE(w.report->toPlainText(), QStringLiteral("Tom works hard."));

    // The name box is not: its own drop takes the text, and no bank opens.
    const DragResult onName = DragAndDrop(&w.window, w.Centre(w.name), data);
    QVERIFY(onName.dropped);
    QCoreApplication::processEvents();
    QCOMPARE(w.opened, QStringList{bank});
    QCOMPARE(w.name->text(), QUrl::fromLocalFile(bank).toString());
}

void TestDesktop::textStillDropsIntoABox() {
    QMimeData data;
    data.setText("Dropped words");
    DropWindow w;
    const DragResult onReport = DragAndDrop(&w.window, w.Centre(w.report), data);
    QVERIFY(onReport.entered);
    QVERIFY(onReport.dropped);
    QCoreApplication::processEvents();
    QVERIFY(w.opened.isEmpty());
    QVERIFY2(w.report->toPlainText().contains("Dropped words"),
             qPrintable(w.report->toPlainText()));
}

// ---- Recent comment banks ----

void TestDesktop::recentList() {
    QTemporaryDir dir;
    const QString iniPath = dir.filePath("quillon.ini");
    {
        Preferences ini(std::make_unique<QSettings>(iniPath, QSettings::IniFormat));
        RecentList list(ini);
        QCOMPARE(list.Paths(), QStringList{});
        for (int i = 1; i <= 9; ++i)
            list.Add(QStringLiteral("/banks/%1.qbk").arg(i));
        // Eight kept, newest first; the first one opened dropped off.
        QStringList expected;
        for (int i = 9; i >= 2; --i)
            expected << QStringLiteral("/banks/%1.qbk").arg(i);
        QCOMPARE(list.Paths(), expected);
        // On disk at once, eight of them: a crash later loses nothing.
        QCOMPARE(QSettings(iniPath, QSettings::IniFormat).value("recent/banks").toStringList(),
                 expected);
        const QByteArray onDisk = quillon::test::ReadAll(iniPath);
        QVERIFY2(onDisk.startsWith("[recent]\nbanks=/banks/9.qbk, /banks/8.qbk,"),
                 onDisk.constData());
        QVERIFY(!onDisk.contains("/banks/1.qbk"));

        // Opened again, a bank moves to the top and is not listed twice, also when written
        // another way.
        list.Add("/banks/./5.qbk");
        QCOMPARE(list.Paths().size(), 8);
        QCOMPARE(list.Paths().first(), QStringLiteral("/banks/5.qbk"));
        QCOMPARE(list.Paths().count("/banks/5.qbk"), 1);
        list.Add("/banks/9.qbk");
        QCOMPARE(list.Paths().mid(0, 3),
                 (QStringList{"/banks/9.qbk", "/banks/5.qbk", "/banks/8.qbk"}));
        list.Add(QString());
        QCOMPARE(list.Paths().size(), 8);

        // A second list over the same settings sees the changes at once.
        RecentList other(ini);
        QCOMPARE(other.Paths(), list.Paths());
    }
    // On disk under [recent], and read back by the next run.
    QSettings reread(iniPath, QSettings::IniFormat);
    QCOMPARE(reread.childGroups(), QStringList{"recent"});
    Preferences next(std::make_unique<QSettings>(iniPath, QSettings::IniFormat));
    RecentList list(next);
    QCOMPARE(list.Paths().first(), QStringLiteral("/banks/9.qbk"));
    list.Clear();
    QCOMPARE(list.Paths(), QStringList{});
    QSettings cleared(iniPath, QSettings::IniFormat);
    QVERIFY(!cleared.contains("recent/banks"));
}

void TestDesktop::recentListFromAnEditedFile() {
    QTemporaryDir dir;
    const QString iniPath = dir.filePath("quillon.ini");
    QVERIFY(WriteAll(iniPath, "[recent]\nbanks=/a.qbk, , /b.qbk, /x/../a.qbk, /c, /d, /e, /f, /g, "
                              "/h, /i, /j\n[spelling]\nlanguage=en_GB\n"));
    Preferences ini(std::make_unique<QSettings>(iniPath, QSettings::IniFormat));
    RecentList list(ini);
    QCOMPARE(list.Paths(), (QStringList{"/a.qbk", "/b.qbk", "/c", "/d", "/e", "/f", "/g", "/h"}));
    // The bank at the top opened again: the list in the file is not the one kept (a blank, a
    // repeat, more than eight), so it is written as kept.
    list.Add("/a.qbk");
    QCOMPARE(QSettings(iniPath, QSettings::IniFormat).value("recent/banks").toStringList(),
             (QStringList{"/a.qbk", "/b.qbk", "/c", "/d", "/e", "/f", "/g", "/h"}));
    // Once it is, opening the top bank again leaves the file as it stands.
    const QByteArray kept = quillon::test::ReadAll(iniPath);
    QVERIFY(WriteAll(iniPath, kept + "; as it stands\n"));
    Preferences reread(std::make_unique<QSettings>(iniPath, QSettings::IniFormat));
    RecentList again(reread);
    again.Add("/x/../a.qbk");
    QCOMPARE(quillon::test::ReadAll(iniPath), kept + "; as it stands\n");
    QCOMPARE(again.Paths().first(), QStringLiteral("/a.qbk"));
    list.Add("/x.qbk");
    QCOMPARE(list.Paths().size(), 8);
    // Other features' settings are left alone.
    QCOMPARE(ini.Get(keys::kSpellingLanguage), QStringLiteral("en_GB"));
}

void TestDesktop::recentCaption_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << 1 << "/home/ann/Year 7.qbk"
                           << "&1 /home/ann/Year 7.qbk";
    QTest::newRow("ampersands doubled") << 3 << "/home/ann/R&D/Art & Design.qba"
                                        << "&3 /home/ann/R&&D/Art && Design.qba";
    const QString folder(100, QLatin1Char('f'));
    QTest::newRow("long path cut in the middle")
        << 8 << "/" + folder + "/&bank.txt"
        << "&8 /" + QString(33, QLatin1Char('f')) + QChar(0x2026) + QString(25, 'f') +
               "/&&bank.txt";
}

void TestDesktop::recentCaption() {
    QFETCH(int, number);
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QCOMPARE(RecentMenuCaption(number, path), caption);
}

void TestDesktop::recentMenu() {
    QTemporaryDir dir;
    const QString present = dir.filePath("A&B.qbk");
    QVERIFY(WriteAll(present, "Title\n"));
    const QString missing = dir.filePath("gone.qbk");
    Preferences ini(std::make_unique<QSettings>(dir.filePath("quillon.ini"), QSettings::IniFormat));
    RecentList list(ini);
    list.Add(missing);
    list.Add(present);

    QMenu menu;
    QStringList opened;
    AttachRecentMenu(&menu, list, [&](const QString& path) { opened << path; });
    auto entries = [&menu] {
        QList<QAction*> out;
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                out << action;
        return out;
    };
    QList<QAction*> actions = entries();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[0]->text(), RecentMenuCaption(1, present));
    QVERIFY(actions[0]->text().contains("A&&B.qbk"));
    QCOMPARE(actions[1]->text(), RecentMenuCaption(2, missing));
    QCOMPARE(actions[2]->text(), QStringLiteral("Clear List"));
    // A missing bank is greyed out, not removed.
    QVERIFY(actions[0]->isEnabled());
    QVERIFY(!actions[1]->isEnabled());
    QVERIFY(actions[2]->isEnabled());

    actions[0]->trigger();
    QCOMPARE(opened, QStringList{present});

    // The file comes back, and a bank is opened from elsewhere: the menu follows when it opens.
    QVERIFY(WriteAll(missing, "Title\n"));
    const QString third = dir.filePath("third.txt");
    list.Add(third);
    emit menu.aboutToShow();
    actions = entries();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[0]->text(), RecentMenuCaption(1, third));
    QVERIFY(!actions[0]->isEnabled()); // not written yet
    QVERIFY(actions[2]->isEnabled());
    actions[2]->trigger();
    QCOMPARE(opened, (QStringList{present, missing}));

    // Clear List empties the list and then the menu, leaving Clear List greyed out.
    actions[3]->trigger();
    QCOMPARE(list.Paths(), QStringList{});
    QCoreApplication::processEvents();
    actions = entries();
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions[0]->text(), QStringLiteral("Clear List"));
    QVERIFY(!actions[0]->isEnabled());
    QCOMPARE(opened.size(), 2);
}

// ---- The window ----

void TestDesktop::commandLineBankOpensAtStart() {
    AppFixture f;
    const QString stored = f.WriteFile("stored.qbk", BankOf({"Stored"}));
    const QString named = f.WriteFile("named.qba", BankOf({"Named one", "Named two"}));
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(stored));

    // Without a file named, the bank used last, which then heads the recent list.
    {
        TForm1& w = f.Start();
        QCOMPARE(Captions(w), QStringList{"Stored"});
        QCOMPARE(RecentList(*w.Prefs).Paths(), QStringList{stored});
        w.close();
        f.app.reset();
    }
    // With one, that bank instead, remembered as opening it from the menu would.
    f.commandLineBank = named;
    {
        TForm1& w = f.Start();
        QCOMPARE(f.prompts.ShownList().size(), 0);
        QCOMPARE(Captions(w), (QStringList{"Named one", "Named two"}));
        QCOMPARE(w.Sections->SynEdit(1)->Lines(), QStringList{"# is named in Named two."});
        QCOMPARE(QString::fromStdString(w.Values().lastBankPath), named);
        QCOMPARE(RecentList(*w.Prefs).Paths(), (QStringList{named, stored}));
        w.close();
        f.app.reset();
    }
    QCOMPARE(StoredBankLine(f), named.toUtf8());
    // The next plain start opens it again.
    f.commandLineBank.clear();
    TForm1& w = f.Start();
    QCOMPARE(Captions(w), (QStringList{"Named one", "Named two"}));
    QCOMPARE(RecentList(*w.Prefs).Paths(), (QStringList{named, stored}));
}

void TestDesktop::commandLineBankUnreadable_data() {
    QTest::addColumn<QString>("named"); // in the fixture's folder
    QTest::addColumn<QString>("error"); // contained in the error shown
    QTest::newRow("no such file") << "gone.qbk"
                                  << "No such file or directory";
    QTest::newRow("a folder") << "folder.qbk"
                              << "folder.qbk";
}

// The error is shown, and the window starts as it would have without the file.
void TestDesktop::commandLineBankUnreadable() {
    QFETCH(QString, named);
    QFETCH(QString, error);
    AppFixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("folder.qbk"));
    const QString stored = f.WriteFile("stored.qbk", BankOf({"Stored"}));
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(stored));
    f.commandLineBank = f.Path(named);
    TForm1& w = f.Start();
    const QStringList errors = f.prompts.Texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(error), qPrintable(errors.first()));
    QCOMPARE(Captions(w), QStringList{"Stored"});
    QCOMPARE(QString::fromStdString(w.Values().lastBankPath), stored);
    QCOMPARE(RecentList(*w.Prefs).Paths(), QStringList{stored});
    w.close();
    QCOMPARE(StoredBankLine(f), stored.toUtf8());

    // With no bank used last either, the start text stays and the next start asks for nothing.
    AppFixture g;
    g.WriteFile("qbk.cfg", AppFixture::SettingsNaming("---"));
    g.commandLineBank = g.Path("gone.qbk");
    TForm1& v = g.Start();
    QCOMPARE(g.prompts.Texts("error").size(), 1);
    QCOMPARE(g.prompts.Texts("message"), QStringList{});
    QCOMPARE(v.Sections->SynEdit(0)->Lines().first(), QString("To Start :"));
    v.close();
    QCOMPARE(StoredBankLine(g), QByteArray("---"));
}

void TestDesktop::bankDroppedOnTheWindow_data() {
    QTest::addColumn<QString>("where");
    for (const char* where :
         {"window", "report box", "class list", "name box", "section view", "button"})
        QTest::newRow(where) << QString(where);
}

void TestDesktop::bankDroppedOnTheWindow() {
    QFETCH(QString, where);
    AppFixture f;
    const QString first = f.WriteFile("first.qbk", BankOf({"First"}));
    const QString dropped = f.WriteFile("Year 9 art.QBA", BankOf({"Drawing", "Painting"}));
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(first));
    TForm1& w = f.Start();
    w.ClassList->MenuItem18Click();
    quillon::test::SetStudent(w, "Ann", Gender::Female);
    w.Report->Memo1->setPlainText("Ann works hard.");
    const QString list = w.ClassList->Memo3->toPlainText();

    QWidget* target = &w;
    if (where == "report box")
        target = w.Report->Memo1;
    else if (where == "class list")
        target = w.ClassList->Memo3;
    else if (where == "name box")
        target = w.Student->Edit1;
    else if (where == "section view")
        target = w.Sections->SynEdit(0);
    else if (where == "button")
        target = w.Report->BitBtn2;
    const QPoint point = target == &w ? w.Report->StatusBar1->mapTo(&w, QPoint(5, 5))
                                      : target->mapTo(&w, target->rect().center());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    data.setText(QUrl::fromLocalFile(dropped).toString());
    const DragResult result = DragAndDrop(&w, point, data);
    QVERIFY(result.entered);
    QVERIFY(result.dropped);
    QCoreApplication::processEvents();

    QCOMPARE(Captions(w), (QStringList{"Drawing", "Painting"}));
    QCOMPARE(QString::fromStdString(w.Values().lastBankPath), dropped);
    QCOMPARE(RecentList(*w.Prefs).Paths(), (QStringList{dropped, first}));
    // The boxes keep their own text: the file's address went nowhere.
    QCOMPARE(w.Report->Memo1->toPlainText(), QString("Ann works hard."));
    QCOMPARE(w.ClassList->Memo3->toPlainText(), list);
    QCOMPARE(w.Student->Edit1->text(), QString("Ann"));
    QCOMPARE(f.prompts.ShownList().size(), 0);
}

void TestDesktop::textStillDropsIntoTheWindowsBoxes() {
    AppFixture f;
    const QString first = f.WriteFile("first.qbk", BankOf({"First"}));
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(first));
    TForm1& w = f.Start();
    w.ClassList->MenuItem18Click();
    w.ClassList->Memo3->clear();
    QMimeData words;
    words.setText("Dropped words");
    for (QPlainTextEdit* box : {w.Report->Memo1, w.ClassList->Memo3}) {
        const DragResult result = DragAndDrop(&w, box->mapTo(&w, box->rect().center()), words);
        QVERIFY(result.dropped);
        QCoreApplication::processEvents();
        QVERIFY2(box->toPlainText().contains("Dropped words"), qPrintable(box->objectName()));
    }
    // A file of another kind is no bank: nothing opens, and the box takes it as it would.
    const QString pdf = f.WriteFile("report.pdf", "%PDF");
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(pdf)});
    DragAndDrop(&w, w.Report->Memo1->mapTo(&w, QPoint(5, 5)), other);
    QCoreApplication::processEvents();
    QCOMPARE(Captions(w), QStringList{"First"});
    QCOMPARE(RecentList(*w.Prefs).Paths(), QStringList{first});
    QCOMPARE(f.prompts.ShownList().size(), 0);
}

void TestDesktop::recentBanksMenuFollowsEveryLoad() {
    AppFixture f;
    QStringList banks;
    for (int i = 1; i <= 9; ++i)
        banks << f.WriteFile(QString("bank %1.qbk").arg(i), BankOf({QString("Bank %1").arg(i)}));
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming("---"));
    TForm1& w = f.Start();

    // Under File, right below Open Comment Bank; empty at first.
    const QList<QAction*> file = w.FileMenu->actions();
    QCOMPARE(file.value(file.indexOf(w.MenuItem6) + 1), w.RecentBanksMenu->menuAction());
    QCOMPARE(QString(w.RecentBanksMenu->title()).remove(QLatin1Char('&')),
             QString("Recent Comment Banks"));
    QCOMPARE(RecentEntries(w), QStringList{"Clear List"});
    QVERIFY(!RecentEntry(w, 0)->isEnabled());

    // Opened from the menu, dropped, opened from the menu again.
    f.prompts.Push(banks[0]);
    w.MenuItem6->trigger();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(banks[1])});
    QVERIFY(DragAndDrop(&w, QPoint(5, 40), data).dropped);
    QCoreApplication::processEvents();
    f.prompts.Push(banks[2]);
    w.MenuItem6->trigger();
    QCOMPARE(RecentEntries(w),
             (QStringList{RecentMenuCaption(1, banks[2]), RecentMenuCaption(2, banks[1]),
                          RecentMenuCaption(3, banks[0]), "Clear List"}));

    // Chosen from the list, a bank opens and moves to the top.
    RecentEntry(w, 2)->trigger();
    QCOMPARE(Captions(w), QStringList{"Bank 1"});
    QCOMPARE(QString::fromStdString(w.Values().lastBankPath), banks[0]);
    QCOMPARE(RecentList(*w.Prefs).Paths(), (QStringList{banks[0], banks[2], banks[1]}));

    // A bank that cannot be read is not listed.
    f.prompts.Push(f.Path("gone.qbk"));
    w.MenuItem6->trigger();
    QCOMPARE(f.prompts.Texts("error").size(), 1);
    QCOMPARE(RecentList(*w.Prefs).Paths(), (QStringList{banks[0], banks[2], banks[1]}));

    // Eight at most: the oldest goes.
    for (int i = 3; i < 9; ++i)
        w.Sections->OpenCommentBank(banks[i]);
    QStringList expected{banks[8], banks[7], banks[6], banks[5],
                         banks[4], banks[3], banks[0], banks[2]};
    QCOMPARE(RecentList(*w.Prefs).Paths(), expected);
    QCOMPARE(RecentEntries(w).size(), 9);

    // Kept in quillon.ini beside the settings file, and there after a restart, when the bank
    // reloaded at start goes to the top.
    w.Sections->OpenCommentBank(banks[4]);
    w.close();
    f.app.reset();
    QVERIFY(quillon::test::ReadAll(f.Path("quillon.ini")).contains("[recent]"));
    TForm1& again = f.Start();
    QCOMPARE(Captions(again), QStringList{"Bank 5"});
    expected.removeAll(banks[4]);
    expected.prepend(banks[4]);
    QCOMPARE(RecentList(*again.Prefs).Paths(), expected);
    QStringList captions;
    for (int i = 0; i < expected.size(); ++i)
        captions << RecentMenuCaption(i + 1, expected[i]);
    QCOMPARE(RecentEntries(again), captions + QStringList{"Clear List"});
    // A file gone since is greyed out, and Clear List empties the menu.
    QVERIFY(QFile::remove(banks[8]));
    QVERIFY(!RecentEntry(again, 1)->isEnabled());
    RecentEntry(again, 8)->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(RecentEntries(again), QStringList{"Clear List"});
}

QUILLON_GUI_TEST_MAIN(TestDesktop)
#include "test_desktop.moc"
