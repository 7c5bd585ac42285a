// The real program killed (SIGKILL) at random moments while it types and steps through a class,
// fifty times (in five classes, side by side, ten times each): every restart finds the class file whole, each student's report as the screen
// showed it when the save due a second after a change last ran, and the report in progress
// kept as the draft.
#include "support/files.h"
#include "workbook/class_file.h"
#include "workbook/draft.h"
#include "workbook/draft_keeper.h"

#include <QByteArray>
#include <QCoreApplication>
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
constexpr int kRuns = 50;
// Classes killed in at once, each by its own program: most of a run is waiting for the kill.
constexpr int kLanes = 5;
static_assert(kRuns % kLanes == 0);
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

    // The program started on this class, to be killed by KillSideBySide.
    std::unique_ptr<QProcess> Start(int run) const {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLON_DATA_DIR"), data_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QStringLiteral(QUILLON_CRASH_CHILD),
                     {settings_, classPath_, JournalPath(run), QString::number(run + 1)});
        return child;
    }

    QString JournalPath(int run) const {
        return dir_.filePath(QStringLiteral("journal%1").arg(run));
    }

    // Checks what the class file and the draft hold, after the kill of `run` at `killedAt`,
    // against what the screen showed.
    void Check(int run, long long killedAt) {
        const QString journalPath = JournalPath(run);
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

// One run: the program started in `place`, killed `afterMs` after its first screen. With
// `stalledMs`, it is stopped that long just before the kill, as on a machine too busy to run it,
// then let run `againMs` more.
struct Kill {
    Workplace* place = nullptr;
    int run = 0;
    unsigned long afterMs = 0;
    unsigned long stalledMs = 0;
    unsigned long againMs = 0;
};

// Starts the program for each kill at once, each in its own class, kills each on its own
// schedule, then checks each class. Programs that wait on one another's timers would make the
// runs' moments depend on each other; these share nothing but the machine.
void KillSideBySide(const std::vector<Kill>& kills) {
    enum class Phase { Starting, Running, Stalled, Again, Killed };
    struct Child {
        std::unique_ptr<QProcess> process;
        Phase phase = Phase::Starting;
        long long next = 0; // when the phase ends
        long long killedAt = 0;
    };
    std::vector<Child> children;
    const long long startedAt = MonotonicMs();
    for (const Kill& k : kills) {
        children.push_back({k.place->Start(k.run)});
        QVERIFY2(children.back().process->waitForStarted(),
                 qPrintable(children.back().process->errorString()));
    }
    const auto signal = [](const Child& c, int sig) {
        ::kill(static_cast<pid_t>(c.process->processId()), sig);
    };
    for (std::size_t left = kills.size(); left > 0;) {
        QCoreApplication::processEvents();
        const long long now = MonotonicMs();
        for (std::size_t i = 0; i < kills.size(); ++i) {
            const Kill& k = kills[i];
            Child& c = children[i];
            switch (c.phase) {
            case Phase::Starting:
                if (QFile(k.place->JournalPath(k.run)).size() > 0) {
                    QVERIFY2(c.process->state() == QProcess::Running,
                             qPrintable(QStringLiteral("run %1 ended with %2")
                                            .arg(k.run)
                                            .arg(c.process->exitCode())));
                    c.phase = Phase::Running;
                    c.next = now + static_cast<long long>(k.afterMs);
                } else {
                    QVERIFY2(c.process->state() == QProcess::Running,
                             qPrintable(QStringLiteral("run %1 ended with %2 before its window "
                                                       "showed")
                                            .arg(k.run)
                                            .arg(c.process->exitCode())));
                    QVERIFY2(now - startedAt < 60000,
                             qPrintable(QStringLiteral("run %1 showed no window").arg(k.run)));
                }
                break;
            case Phase::Running:
                if (now < c.next)
                    break;
                if (k.stalledMs > 0) {
                    signal(c, SIGSTOP);
                    c.phase = Phase::Stalled;
                    c.next = now + static_cast<long long>(k.stalledMs);
                    break;
                }
                [[fallthrough]];
            case Phase::Again:
                if (now < c.next)
                    break;
                c.killedAt = MonotonicMs();
                signal(c, SIGKILL);
                c.phase = Phase::Killed;
                --left;
                break;
            case Phase::Stalled:
                if (now < c.next)
                    break;
                signal(c, SIGCONT);
                c.phase = Phase::Again;
                c.next = now + static_cast<long long>(k.againMs);
                break;
            case Phase::Killed:
                break;
            }
        }
        QThread::msleep(1);
    }
    for (std::size_t i = 0; i < kills.size(); ++i) {
        QProcess& process = *children[i].process;
        // Its end may have been seen while the others ran.
        QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(10000));
        kills[i].place->Check(kills[i].run, children[i].killedAt);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace

Q_DECLARE_METATYPE(Kill)

class TestCrashSafety : public QObject {
    Q_OBJECT
  private slots:
    void killedBeforeARestoredDraftIsSaved();
    // One row a round, each with the time a round may take.
    void killedFiftyTimes_data();
    void killedFiftyTimes();

  private:
    // Each lane's class, which the lane's runs work through in turn.
    std::vector<std::unique_ptr<Workplace>> lanes_;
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
    KillSideBySide({{&place, 0, 300}}); // the class is opened, to be reopened at the next start
    if (QTest::currentTestFailed())
        return;
    const int line = 4;
    const std::string name = "Student " + std::to_string(line + 1);
    const QString older = place.Saved().at(line);
    place.LeaveDraft({name, GenderLetter::Male, (older + QStringLiteral(" Newer.")).toStdString()});
    if (QTest::currentTestFailed())
        return;
    KillSideBySide({{&place, 1, 0}});
}

void TestCrashSafety::killedFiftyTimes_data() {
    // The fifty runs go to kLanes classes in turn, each class's runs one after another and the
    // lanes side by side: a round is one run of each lane.
    QTest::addColumn<QList<Kill>>("round");
    QRandomGenerator random(20261216);
    QList<Kill> round;
    for (int run = 0; run < kRuns; ++run) {
        const auto after = static_cast<unsigned long>(random.bounded(100, 5000));
        // One run in three stalls: a save falls due while the program cannot run.
        const bool stalled = random.bounded(3) == 0;
        const auto stall = static_cast<unsigned long>(stalled ? random.bounded(200, 1500) : 0);
        const auto again = static_cast<unsigned long>(stalled ? random.bounded(60) : 0);
        round.push_back({nullptr, run, after, stall, again});
        if (round.size() == kLanes) {
            QTest::addRow("runs %d-%d", run + 1 - kLanes, run) << round;
            round.clear();
        }
    }
}

void TestCrashSafety::killedFiftyTimes() {
    QFETCH(QList<Kill>, round);
    // Each run starts where the lane's run before left the class and the draft.
    if (runFailed_)
        QSKIP("A run before these failed.");
    runFailed_ = true;
    for (int lane = 0; lane < kLanes; ++lane) {
        if (lanes_.size() <= static_cast<std::size_t>(lane))
            lanes_.push_back(std::make_unique<Workplace>());
        if (QTest::currentTestFailed())
            return;
        round[lane].place = lanes_[static_cast<std::size_t>(lane)].get();
    }
    KillSideBySide({round.begin(), round.end()});
    runFailed_ = QTest::currentTestFailed();
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
