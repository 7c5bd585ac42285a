// The real program killed (SIGKILL) at random moments while it types and steps through a class,
// fifty times: every restart finds the class file whole, each student's report as the screen
// showed it at most a second before the kill, and the report in progress kept as the draft.
#include "support/files.h"
#include "workbook/class_file.h"
#include "workbook/draft.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

using namespace quillon;

namespace {

const QByteArray kBank = "Effort\r\n# tries hard.\r\n^ is kind.\r\n\"\r\n";
constexpr int kStudents = 8;
// Saves come a second after a change; the rest allows for a busy machine's event loop.
constexpr long long kWindowMs = 1000 + 300;

long long MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct Screen {
    long long at = 0;
    int line = -1;
    QString name;
    QString text;
};

struct Journal {
    std::vector<Screen> states;
    // The kill may have come in the middle of a copy or a step.
    bool actionUnfinished = false;
};

Journal ReadJournal(const QString& path) {
    Journal journal;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return journal;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QList<QByteArray> fields = raw.split('\t');
        if (fields.size() == 2 && fields[1] == "A") {
            journal.actionUnfinished = true;
        } else if (fields.size() == 4) {
            journal.states.push_back({fields[0].toLongLong(), fields[1].toInt(),
                                      QString::fromUtf8(QByteArray::fromBase64(fields[2])),
                                      QString::fromUtf8(QByteArray::fromBase64(fields[3]))});
            journal.actionUnfinished = false;
        }
    }
    return journal;
}

// The texts a save may hold: each one shown until less than the window before the kill.
QStringList Allowed(const std::vector<const Screen*>& shown, long long killedAt) {
    QStringList allowed;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (i + 1 == shown.size() || shown[i + 1]->at >= killedAt - kWindowMs)
            allowed << shown[i]->text;
    return allowed;
}

// When the text was on screen, for a failure's message.
QString WhenShown(const std::vector<const Screen*>& shown, const QString& text, long long killedAt) {
    QString when = QStringLiteral("never shown");
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->text == text)
            when = QStringLiteral("shown %1 ms to %2 ms before the kill")
                       .arg(killedAt - shown[i]->at)
                       .arg(i + 1 < shown.size() ? killedAt - shown[i + 1]->at : 0);
    return when;
}

QString Shorten(const QString& text) {
    return text.size() > 60 ? QStringLiteral("...") + text.right(60) : text;
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
  private slots:
    void killedFiftyTimes();
};

void TestCrashSafety::killedFiftyTimes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bank = dir.filePath(QStringLiteral("bank.txt"));
    const QString settings = dir.filePath(QStringLiteral("qbk.cfg"));
    const QString classPath = dir.filePath(QStringLiteral("8C.qclass"));
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString draftPath = QDir(data).filePath(QStringLiteral("draft"));
    {
        QFile f(bank);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kBank);
        QFile s(settings);
        QVERIFY(s.open(QIODevice::WriteOnly));
        QByteArrayList lines = test::DefaultSettingsLines();
        lines[13] = bank.toUtf8();
        s.write(lines.join("\r\n") + "\r\n");
        std::vector<ClassStudent> students;
        for (int i = 0; i < kStudents; ++i)
            students.push_back({"Student " + std::to_string(i + 1),
                                i % 2 ? GenderLetter::Female : GenderLetter::Male});
        ClassFile::Create(classPath.toStdString())->SetStudents(students);
    }

    std::map<int, QString> saved; // each student's report as the last check read it
    QRandomGenerator random(20261216);
    for (int run = 0; run < 50; ++run) {
        const QString journalPath = dir.filePath(QStringLiteral("journal%1").arg(run));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLON_DATA_DIR"), data);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(QUILLON_CRASH_CHILD),
                    {settings, classPath, journalPath, QString::number(run + 1)});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Killed while it works: after its first screen, a random time on.
        QTRY_VERIFY_WITH_TIMEOUT(QFile(journalPath).size() > 0 ||
                                     child.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(child.state() == QProcess::Running,
                 qPrintable(QStringLiteral("run %1 ended with %2").arg(run).arg(child.exitCode())));
        QThread::msleep(static_cast<unsigned long>(random.bounded(100, 5000)));
        const long long killedAt = MonotonicMs();
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));

        const Journal journal = ReadJournal(journalPath);
        QVERIFY(!journal.states.empty());

        std::vector<ClassMember> students;
        std::unique_ptr<ClassFile> file;
        try {
            file = ClassFile::Open(classPath.toStdString(), false, &students);
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("run %1: %2").arg(run).arg(e.what())));
        }
        QCOMPARE(QString::fromStdString(file->IntegrityCheck()), QStringLiteral("ok"));
        QCOMPARE(static_cast<int>(students.size()), kStudents);

        for (int line = 0; line < kStudents; ++line) {
            std::vector<const Screen*> shown;
            for (const Screen& s : journal.states)
                if (s.line == line)
                    shown.push_back(&s);
            const QString text =
                QString::fromStdString(file->Report(students[static_cast<std::size_t>(line)].id).text);
            const QStringList allowed = shown.empty() ? QStringList{saved[line]}
                                                      : Allowed(shown, killedAt);
            const QString when = WhenShown(shown, text, killedAt);
            QVERIFY2(allowed.contains(text),
                     qPrintable(QStringLiteral("run %1, student %2: saved \"%3\" (%5), shown last "
                                               "\"%4\" %6 ms before the kill")
                                    .arg(run)
                                    .arg(line + 1)
                                    .arg(Shorten(text), Shorten(allowed.last()), when)
                                    .arg(shown.empty() ? -1 : killedAt - shown.back()->at)));
            saved[line] = text;
        }
        file.reset();

        // The draft is what the screen showed, to be offered back; none for an empty box.
        std::vector<const Screen*> all;
        for (const Screen& s : journal.states)
            all.push_back(&s);
        QStringList allowed = Allowed(all, killedAt);
        if (journal.actionUnfinished) {
            // A copy drops the draft, and a step may have shown any student's saved report.
            allowed << QString();
            for (const auto& [line, text] : saved)
                allowed << text;
        }
        // Blank text is no report to offer back.
        for (QString& text : allowed)
            if (text.trimmed().isEmpty())
                text.clear();
        const std::optional<DraftRecord> draft = ReadDraft(draftPath.toStdString());
        const QString draftText = draft ? QString::fromStdString(draft->text) : QString();
        const QString when = WhenShown(all, draftText, killedAt);
        QVERIFY2(allowed.contains(draftText.trimmed().isEmpty() ? QString() : draftText),
                 qPrintable(QStringLiteral("run %1: draft \"%2\" (%4), shown last \"%3\" %5 ms "
                                           "before the kill")
                                .arg(run)
                                .arg(Shorten(draftText), Shorten(all.back()->text), when)
                                .arg(killedAt - all.back()->at)));
    }
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
