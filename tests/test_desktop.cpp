// Quillon on the desktop: the command line (read, and answered by the real program with no
// display), a bank file dropped on a window, and the list of recent comment banks with its menu.
#include "support/gui_test_main.h"
#include "app/command_line.h"
#include "bank/bank_drop.h"
#include "settings/recent_list.h"

#include "support/files.h"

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
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace quillon;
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
        QSettings ini(iniPath, QSettings::IniFormat);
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
        QCOMPARE(ini.value("recent/banks").toStringList(), expected);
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
    RecentList list(reread);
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
    QSettings ini(iniPath, QSettings::IniFormat);
    RecentList list(ini);
    QCOMPARE(list.Paths(), (QStringList{"/a.qbk", "/b.qbk", "/c", "/d", "/e", "/f", "/g", "/h"}));
    list.Add("/x.qbk");
    QCOMPARE(list.Paths().size(), 8);
    // Other features' settings are left alone.
    QCOMPARE(ini.value("spelling/language").toString(), QStringLiteral("en_GB"));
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
    QSettings ini(dir.filePath("quillon.ini"), QSettings::IniFormat);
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

QUILLON_GUI_TEST_MAIN(TestDesktop)
#include "test_desktop.moc"
