// The real program killed (SIGKILL) at random moments while it types and steps through a class,
// fifty times: every restart finds the class file whole, each student's report as the screen
// showed it when the save due a second after a change last ran, and the report in progress
// kept as the draft.
#include "support/files.h"
#include "workbook/class_file.h"
#include "workbook/draft.h"
#include "workbook/draft_keeper.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace quillon;

namespace {

const QByteArray kBank = "Effort\r\n# tries hard.\r\n^ is kind.\r\n\"\r\n";
constexpr int kStudents = 8;
// A save is due a second after a change, from a coarse timer that may fire up to 5% late; one
// more for the journal's times, which are cut to whole milliseconds.
constexpr long long kSaveDueMs = 1000 + 1000 / 20 + 1;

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
    // Shown while the window started, before the draft offered was answered.
    bool startUp = false;
};

struct Journal {
    std::vector<Screen> states;
    // When the program's event loop was free again: the screens journaled at the end of each
    // of its turns.
    std::vector<long long> turns;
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
        } else if (fields.size() == 4 || (fields.size() == 5 && fields[4] == "S")) {
            journal.states.push_back({fields[0].toLongLong(), fields[1].toInt(),
                                      QString::fromUtf8(QByteArray::fromBase64(fields[2])),
                                      QString::fromUtf8(QByteArray::fromBase64(fields[3])),
                                      fields.size() == 5});
            if (!journal.states.back().startUp)
                journal.turns.push_back(journal.states.back().at);
            journal.actionUnfinished = false;
        }
    }
    return journal;
}

// The texts a save may hold: the last one shown, and each one replaced so lately that the save
// due after the change that replaced it may not have run yet. A timer that is due fires in the
// same round of timers as the next turn to begin, so it has run before the turn after that one
// ends: three turns journaled once it is due prove it ran, however busy the machine was.
QStringList Allowed(const std::vector<const Screen*>& shown, const std::vector<long long>& turns) {
    QStringList allowed;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i + 1 == shown.size()) {
            allowed << shown[i]->text;
            continue;
        }
        const long long due = shown[i + 1]->at + kSaveDueMs;
        const auto turnsSince =
            std::count_if(turns.begin(), turns.end(), [due](long long at) { return at >= due; });
        if (turnsSince < 3)
            allowed << shown[i]->text;
    }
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

// A class of kStudents in a folder of its own, and the program killed in it run after run.
class Workplace {
  public:
    Workplace() {
        QVERIFY(dir_.isValid());
        const QString bank = dir_.filePath(QStringLiteral("bank.txt"));
        settings_ = dir_.filePath(QStringLiteral("qbk.cfg"));
        classPath_ = dir_.filePath(QStringLiteral("8C.qclass"));
        data_ = dir_.filePath(QStringLiteral("data"));
        QFile f(bank);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kBank);
        QFile s(settings_);
        QVERIFY(s.open(QIODevice::WriteOnly));
        QByteArrayList lines = test::DefaultSettingsLines();
        lines[13] = bank.toUtf8();
        s.write(lines.join("\r\n") + "\r\n");
        std::vector<ClassStudent> students;
        for (int i = 0; i < kStudents; ++i)
            students.push_back({"Student " + std::to_string(i + 1),
                                i % 2 ? GenderLetter::Female : GenderLetter::Male});
        ClassFile::Create(classPath_.toStdString())->SetStudents(students);
    }

    // The draft of a window killed before it wrote the class, in place of any other.
    void LeaveDraft(const DraftRecord& draft) const {
        for (const QString& path : DraftKeeper::Drafts(data_))
            QVERIFY(QFile::remove(path));
        WriteDraft(DraftKeeper::DraftPath(data_, QStringLiteral("killed")).toStdString(), draft);
    }

    // Starts the program, kills it `afterMs` after its first screen, and checks what the class
    // file and the draft hold against what the screen showed. With `stalledMs`, the program is
    // stopped that long just before the kill, as on a machine too busy to run it, then let run
    // `againMs` more.
    void KillOnce(int run, unsigned long afterMs, unsigned long stalledMs = 0,
                  unsigned long againMs = 0) {
        const QString journalPath = dir_.filePath(QStringLiteral("journal%1").arg(run));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLON_DATA_DIR"), data_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(QUILLON_CRASH_CHILD),
                    {settings_, classPath_, journalPath, QString::number(run + 1)});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile(journalPath).size() > 0 ||
                                     child.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(child.state() == QProcess::Running,
                 qPrintable(QStringLiteral("run %1 ended with %2").arg(run).arg(child.exitCode())));
        QThread::msleep(afterMs);
        if (stalledMs > 0) {
            const auto pid = static_cast<pid_t>(child.processId());
            ::kill(pid, SIGSTOP);
            QThread::msleep(stalledMs);
            ::kill(pid, SIGCONT);
            QThread::msleep(againMs);
        }
        const long long killedAt = MonotonicMs();
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));

        const Journal journal = ReadJournal(journalPath);
        QVERIFY(!journal.states.empty());

        std::vector<ClassMember> students;
        std::unique_ptr<ClassFile> file;
        try {
            file = ClassFile::Open(classPath_.toStdString(), false, &students);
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
            const StudentId id = students[static_cast<std::size_t>(line)].id;
            const QString text = QString::fromStdString(file->Report(id).text);
            const QStringList allowed = shown.empty() ? QStringList{saved_[line]}
                                                      : Allowed(shown, journal.turns);
            const QString when = WhenShown(shown, text, killedAt);
            QVERIFY2(allowed.contains(text),
                     qPrintable(QStringLiteral("run %1, student %2: saved \"%3\" (%5), shown last "
                                               "\"%4\" %6 ms before the kill")
                                    .arg(run)
                                    .arg(line + 1)
                                    .arg(Shorten(text), Shorten(allowed.last()), when)
                                    .arg(shown.empty() ? -1 : killedAt - shown.back()->at)));
            saved_[line] = text;
        }
        file.reset();

        // The draft is what the screen showed, to be offered back; none for an empty box. The
        // draft offered stays on the disk until it is answered: the screens before the answer
        // are none it may hold.
        std::vector<const Screen*> all;
        for (const Screen& s : journal.states)
            if (!s.startUp)
                all.push_back(&s);
        QVERIFY(!all.empty());
        QStringList allowed = Allowed(all, journal.turns);
        if (journal.actionUnfinished) {
            // A copy drops the draft, and a step may have shown any student's saved report.
            allowed << QString();
            for (const auto& [line, text] : saved_)
                allowed << text;
        }
        // Blank text is no report to offer back.
        for (QString& text : allowed)
            if (text.trimmed().isEmpty())
                text.clear();
        // Each start takes over the draft the kill left, so there is one at most.
        const QStringList drafts = DraftKeeper::Drafts(data_);
        QVERIFY2(drafts.size() <= 1, qPrintable(drafts.join(QLatin1Char(' '))));
        const std::optional<DraftRecord> draft =
            drafts.isEmpty() ? std::nullopt : ReadDraft(drafts.first().toStdString());
        const QString draftText = draft ? QString::fromStdString(draft->text) : QString();
        const QString when = WhenShown(all, draftText, killedAt);
        QVERIFY2(allowed.contains(draftText.trimmed().isEmpty() ? QString() : draftText),
                 qPrintable(QStringLiteral("run %1: draft \"%2\" (%4), shown last \"%3\" %5 ms "
                                           "before the kill")
                                .arg(run)
                                .arg(Shorten(draftText), Shorten(all.back()->text), when)
                                .arg(killedAt - all.back()->at)));
    }

    // Each student's report as the last check read it.
    const std::map<int, QString>& Saved() const { return saved_; }

  private:
    QTemporaryDir dir_;
    QString settings_;
    QString classPath_;
    QString data_;
    std::map<int, QString> saved_;
};

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
  private slots:
    void killedBeforeARestoredDraftIsSaved();
    // One row a run, each with the time a run may take.
    void killedFiftyTimes_data();
    void killedFiftyTimes();

  private:
    // The class the fifty runs work through in turn.
    std::unique_ptr<Workplace> place_;
    bool runFailed_ = false;
};

void TestCrashSafety::killedBeforeARestoredDraftIsSaved() {
    // A run killed after the draft was written and before the class was: the next start shows
    // the student's saved report, then restores the newer draft over it, which the class takes
    // only with the draft's next save. Killed before that, the class still holds what the
    // screen showed while the window started.
    Workplace place;
    if (QTest::currentTestFailed())
        return;
    place.KillOnce(0, 300); // the class is opened, to be reopened at the next start
    if (QTest::currentTestFailed())
        return;
    const int line = 4;
    const std::string name = "Student " + std::to_string(line + 1);
    const QString older = place.Saved().at(line);
    place.LeaveDraft({name, GenderLetter::Male, (older + QStringLiteral(" Newer.")).toStdString()});
    if (QTest::currentTestFailed())
        return;
    place.KillOnce(1, 0);
}

void TestCrashSafety::killedFiftyTimes_data() {
    QTest::addColumn<int>("run");
    QTest::addColumn<unsigned long>("afterMs");
    QTest::addColumn<unsigned long>("stalledMs");
    QTest::addColumn<unsigned long>("againMs");
    QRandomGenerator random(20261216);
    for (int run = 0; run < 50; ++run) {
        const auto after = static_cast<unsigned long>(random.bounded(100, 5000));
        // One run in three stalls: a save falls due while the program cannot run.
        const bool stalled = random.bounded(3) == 0;
        const auto stall = static_cast<unsigned long>(stalled ? random.bounded(200, 1500) : 0);
        const auto again = static_cast<unsigned long>(stalled ? random.bounded(60) : 0);
        QTest::addRow("run %d", run) << run << after << stall << again;
    }
}

void TestCrashSafety::killedFiftyTimes() {
    QFETCH(int, run);
    QFETCH(unsigned long, afterMs);
    QFETCH(unsigned long, stalledMs);
    QFETCH(unsigned long, againMs);
    // Each run starts where the one before left the class and the draft.
    if (runFailed_)
        QSKIP("A run before this one failed.");
    runFailed_ = true;
    if (!place_)
        place_ = std::make_unique<Workplace>();
    if (QTest::currentTestFailed())
        return;
    place_->KillOnce(run, afterMs, stalledMs, againMs);
    runFailed_ = QTest::currentTestFailed();
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
