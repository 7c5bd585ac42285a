// The real program, ended by its session instead of its window: SIGTERM and SIGHUP run the same
// shutdown as closing the window, so the settings file is written.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/files.h"

#include <csignal>

#include <sys/types.h>

namespace {

using quillon::test::ReadAll;
using quillon::test::WriteAll;

// 25 settings lines; line 12 "TRUE" reads as on and is written back as "True", so the file
// written at the end can be told from this one.
QByteArray Settings(const QByteArray& bankPath) {
    QByteArrayList lines = quillon::test::DefaultSettingsLines();
    lines[11] = "TRUE";
    lines[13] = bankPath;
    return lines.join("\r\n") + "\r\n";
}

// True once the process has handlers of its own for SIGTERM and SIGHUP.
bool CatchesSignals(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) {
            const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            const quint64 wanted = (quint64{1} << (SIGTERM - 1)) | (quint64{1} << (SIGHUP - 1));
            return (mask & wanted) == wanted;
        }
    return false;
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT
  private slots:
    void signalWritesSettings_data();
    void signalWritesSettings();
};

void TestSessionEnd::signalWritesSettings_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("missingBank"); // start-up then waits on its message box
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM while a message box waits") << int(SIGTERM) << true;
}

void TestSessionEnd::signalWritesSettings() {
    QFETCH(int, signal);
    QFETCH(bool, missingBank);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The program keeps its settings beside itself, so a copy of it runs in the folder.
    const QString program = dir.filePath("quillon");
    QVERIFY(QFile::copy(QUILLON_PROGRAM, program));
    const QString settings = dir.filePath("qbk.cfg");
    QVERIFY(WriteAll(settings, Settings(missingBank ? dir.filePath("gone.txt").toUtf8() : "---")));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", dir.path());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignals(process.processId()), 30000);

    QVERIFY(::kill(static_cast<pid_t>(process.processId()), signal) == 0);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    const QList<QByteArray> lines = ReadAll(settings).split('\n');
    QCOMPARE(lines.size(), 26);
    QCOMPARE(lines[11], QByteArray("True\r"));
    QCOMPARE(lines[13], QByteArray("---\r"));
}

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "test_session_end.moc"
