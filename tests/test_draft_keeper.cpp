// The unfinished report kept in the user's data folder: written about a second after a change
// and at once when asked, gone once the report is copied or cleared, and offered back by the
// next window to start when a window ended without either. Each window keeps its own: two
// keepers in one process stand for two windows, a child process for one that is killed.
#include "workbook/draft.h"
#include "workbook/draft_keeper.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/files.h"
#include "support/gui_test_main.h"

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;

Q_DECLARE_METATYPE(quillon::GenderLetter)

namespace {

// What the window shows; the keeper reads it through its source.
struct Window {
    QString name;
    GenderLetter gender = GenderLetter::Blank;
    QString text;

    DraftKeeper::Source Source() {
        return {[this] { return text; }, [this] { return name; }, [this] { return gender; }};
    }
};

std::optional<DraftRecord> OnDisk(const QString& path) {
    return ReadDraft(path.toStdString());
}

QString LockOf(const QString& draftPath) {
    return draftPath.chopped(4) + QStringLiteral(".lock");
}

} // namespace

class TestDraftKeeper : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void writtenAfterTheDelayNotOnTheChange();
    void typingOnDoesNotPutTheSaveOff();
    void saveNowWritesAtOnce();
    void markFinishedLeavesNothing();
    void pendingAfterARunThatEndedUnfinished_data();
    void pendingAfterARunThatEndedUnfinished();
    void twoWindowsKeepTheirOwn();
    void runningWindowsDraftKeptUntilItIsKilled();
    void singleDraftOfEarlierVersionsOfferedOnce_data();
    void singleDraftOfEarlierVersionsOfferedOnce();
    void answeringTheOffer();
    void failureToldOnce();

  private:
    QTemporaryDir dataDir_;
    QString folder_;
};

void TestDraftKeeper::initTestCase() {
    QVERIFY(dataDir_.isValid());
    qputenv("QUILLON_DATA_DIR", dataDir_.path().toUtf8());
    QCOMPARE(DraftKeeper::DefaultFolder(), dataDir_.path());
}

void TestDraftKeeper::init() {
    folder_ = DraftKeeper::DefaultFolder();
    QDir dir(folder_);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        QVERIFY(dir.remove(name));
}

void TestDraftKeeper::writtenAfterTheDelayNotOnTheChange() {
    Window w{"Harry Jones", GenderLetter::Male, "Harry has"};
    DraftKeeper keeper(folder_, w.Source());
    QCOMPARE(keeper.Delay(), 1000);
    keeper.SetDelay(50);
    keeper.NoteChanged();
    w.text = "Harry has worked";
    keeper.NoteChanged();
    // Nothing is written on the change itself.
    QVERIFY(keeper.SavePending());
    QCOMPARE(DraftKeeper::Drafts(folder_), QStringList());
    QTRY_VERIFY(!keeper.SavePending());
    // One write, of what the window held then, in the window's own draft.
    QCOMPARE(DraftKeeper::Drafts(folder_), QStringList{keeper.Path()});
    QVERIFY2(QFileInfo(keeper.Path()).fileName().startsWith("draft-"), qPrintable(keeper.Path()));
    const auto draft = OnDisk(keeper.Path());
    QVERIFY(draft);
    QCOMPARE(draft->name, std::string("Harry Jones"));
    QCOMPARE(draft->gender, GenderLetter::Male);
    QCOMPARE(draft->text, std::string("Harry has worked"));
}

void TestDraftKeeper::typingOnDoesNotPutTheSaveOff() {
    // Changes keep coming faster than the delay: the draft is written all the same.
    Window w{"Sam", GenderLetter::X, "S"};
    DraftKeeper keeper(folder_, w.Source());
    keeper.SetDelay(50);
    QElapsedTimer typing;
    typing.start();
    while (!QFileInfo::exists(keeper.Path()) && typing.elapsed() < 10000) {
        w.text += "a";
        keeper.NoteChanged();
        QTest::qWait(5);
    }
    QVERIFY(QFileInfo::exists(keeper.Path()));
    QVERIFY(OnDisk(keeper.Path())->text.size() > 1);
}

void TestDraftKeeper::saveNowWritesAtOnce() {
    Window w{"Maria Camila", GenderLetter::Female, "Maria reads\nwidely."};
    DraftKeeper keeper(folder_, w.Source());
    keeper.NoteChanged();
    keeper.SaveNow();
    QVERIFY(!keeper.SavePending());
    QVERIFY(OnDisk(keeper.Path()) ==
            (DraftRecord{"Maria Camila", GenderLetter::Female, "Maria reads\nwidely."}));
    // An emptied report replaces the draft with nothing: the older text is not offered.
    w.text = "   \n";
    keeper.SaveNow();
    QVERIFY(!QFileInfo::exists(keeper.Path()));
    // Only the window's lock is left.
    QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(LockOf(keeper.Path())).fileName()});
}

void TestDraftKeeper::markFinishedLeavesNothing() {
    Window w{"Harry Jones", GenderLetter::Male, "Harry has worked hard."};
    {
        DraftKeeper keeper(folder_, w.Source());
        keeper.SaveNow();
        QVERIFY(QFileInfo::exists(keeper.Path()));
        keeper.NoteChanged();
        keeper.MarkFinished();
        QVERIFY(!keeper.SavePending());
        QVERIFY(!QFileInfo::exists(keeper.Path()));
    }
    DraftKeeper next(folder_, w.Source());
    QVERIFY(!next.Pending());
}

void TestDraftKeeper::pendingAfterARunThatEndedUnfinished_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<GenderLetter>("gender");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("question"); // "" when nothing is offered
    QTest::newRow("a report") << "Harry Jones" << GenderLetter::Male << "Harry has worked hard."
                              << "Restore the unfinished report for Harry Jones?";
    QTest::newRow("no name") << "" << GenderLetter::Blank << "Has worked hard."
                             << "Restore the unfinished report?";
    QTest::newRow("markup in the name")
        << "<b>Zo\u00eb</b>" << GenderLetter::Female << "Zo\u00eb reads."
        << "Restore the unfinished report for <b>Zo\u00eb</b>?";
    QTest::newRow("empty") << "" << GenderLetter::Blank << ""
                           << "";
    QTest::newRow("a name alone") << "Maria Camila" << GenderLetter::Female << ""
                                  << "";
    QTest::newRow("blanks only") << "Sam" << GenderLetter::X << " \r\n\t"
                                 << "";
}

void TestDraftKeeper::pendingAfterARunThatEndedUnfinished() {
    QFETCH(QString, name);
    QFETCH(GenderLetter, gender);
    QFETCH(QString, text);
    QFETCH(QString, question);
    // The run's last save as a closed window makes it, then the run ends without finishing.
    const QString ended = DraftKeeper::DraftPath(folder_, "ended");
    WriteDraft(ended.toStdString(), {name.toStdString(), gender, text.toStdString()});
    Window next;
    DraftKeeper keeper(folder_, next.Source());
    QCOMPARE(keeper.Pending().has_value(), !question.isEmpty());
    if (question.isEmpty()) {
        // Nothing to offer, and no window's: not left to be looked at again.
        QCOMPARE(DraftKeeper::Drafts(folder_), QStringList());
        return;
    }
    // Taken over: the draft offered is this window's own from now on.
    QCOMPARE(keeper.Path(), ended);
    QVERIFY(*keeper.Pending() == (UnfinishedReport{name, gender, text}));
    QCOMPARE(DraftKeeper::RestoreQuestion(*keeper.Pending()), question);
}

void TestDraftKeeper::twoWindowsKeepTheirOwn() {
    // A killed window leaves its lock's file behind, unlocked.
    const QString leftLock = LockOf(DraftKeeper::DraftPath(folder_, "killed"));
    QVERIFY(quillon::test::WriteAll(leftLock, ""));
    Window harry{"Harry Jones", GenderLetter::Male, "Harry has worked hard."};
    Window amelia{"Amelia Hart", GenderLetter::Female, "Amelia is kind."};
    auto first = std::make_unique<DraftKeeper>(folder_, harry.Source());
    first->SaveNow();

    // A second window started while the first runs: it does not offer the first one's draft,
    // and each window's saves go to its own.
    DraftKeeper second(folder_, amelia.Source());
    QVERIFY(!second.Pending());
    QVERIFY(second.Path() != first->Path());
    // The lock's file left by the kill is gone; those of the windows that run stay.
    QVERIFY(!QFileInfo::exists(leftLock));
    QVERIFY(QFileInfo::exists(LockOf(first->Path())));
    QVERIFY(QFileInfo::exists(LockOf(second.Path())));
    second.SaveNow();
    harry.text += " He listens.";
    first->SaveNow();
    QCOMPARE(OnDisk(first->Path())->text, std::string("Harry has worked hard. He listens."));
    QCOMPARE(OnDisk(second.Path())->name, std::string("Amelia Hart"));
    QCOMPARE(OnDisk(second.Path())->text, std::string("Amelia is kind."));

    // The first closes with its report unfinished: the next window offers it, never the
    // second's, which still runs; nor does a window started while the question is up.
    const QString harrysDraft = first->Path();
    first.reset();
    Window w;
    auto third = std::make_unique<DraftKeeper>(folder_, w.Source());
    QVERIFY(third->Pending());
    QCOMPARE(third->Pending()->name, QStringLiteral("Harry Jones"));
    QCOMPARE(third->Path(), harrysDraft);
    {
        DraftKeeper fourth(folder_, w.Source());
        QVERIFY(!fourth.Pending());
    }
    // No: Harry's draft is gone; Amelia's is as her window left it.
    third->Declined();
    QVERIFY(!QFileInfo::exists(harrysDraft));
    QCOMPARE(DraftKeeper::Drafts(folder_), QStringList{second.Path()});
    QCOMPARE(OnDisk(second.Path())->text, std::string("Amelia is kind."));
}

void TestDraftKeeper::runningWindowsDraftKeptUntilItIsKilled() {
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    pid_t child = ::fork();
    // Killed however the test ends.
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> reaper(&child, [](const pid_t* pid) {
        if (*pid > 0 && ::kill(*pid, SIGKILL) == 0)
            ::waitpid(*pid, nullptr, 0);
    });
    if (child == 0) {
        Window w{"Harry Jones", GenderLetter::Male, "Harry has worked hard. He"};
        DraftKeeper keeper(folder_, w.Source());
        keeper.SaveNow();
        w.text += " listens";
        keeper.NoteChanged(); // waiting when the kill comes
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
    ::close(ready[0]);
    const QStringList drafts = DraftKeeper::Drafts(folder_);
    QCOMPARE(drafts.size(), 1);
    {
        // Another window while that one runs: nothing offered, nothing of it touched.
        Window other{"Amelia Hart", GenderLetter::Female, "Amelia is"};
        DraftKeeper keeper(folder_, other.Source());
        QVERIFY(!keeper.Pending());
        keeper.SaveNow();
        keeper.MarkFinished();
    }
    QCOMPARE(DraftKeeper::Drafts(folder_), drafts);
    QCOMPARE(OnDisk(drafts[0])->text, std::string("Harry has worked hard. He"));

    QCOMPARE(::kill(child, SIGKILL), 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    child = 0;
    QVERIFY(WIFSIGNALED(status));
    // Killed: its draft is offered as it was last written.
    Window next;
    DraftKeeper keeper(folder_, next.Source());
    QVERIFY(keeper.Pending());
    QVERIFY(*keeper.Pending() ==
            (UnfinishedReport{"Harry Jones", GenderLetter::Male, "Harry has worked hard. He"}));
    QCOMPARE(keeper.Path(), drafts[0]);
}

void TestDraftKeeper::singleDraftOfEarlierVersionsOfferedOnce_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("declined") << false;
}

void TestDraftKeeper::singleDraftOfEarlierVersionsOfferedOnce() {
    QFETCH(bool, restore);
    // Left by a version that kept one draft for every window.
    const QString single = QDir(folder_).filePath("draft");
    WriteDraft(single.toStdString(), {"Harry Jones", GenderLetter::Male, "Harry has"});
    Window w;
    auto keeper = std::make_unique<DraftKeeper>(folder_, w.Source());
    QVERIFY(keeper->Pending());
    QVERIFY(*keeper->Pending() ==
            (UnfinishedReport{"Harry Jones", GenderLetter::Male, "Harry has"}));
    // Taken over as this window's own draft: no other window offers it.
    QVERIFY(!QFileInfo::exists(single));
    QCOMPARE(OnDisk(keeper->Path())->text, std::string("Harry has"));
    {
        DraftKeeper other(folder_, w.Source());
        QVERIFY(!other.Pending());
    }
    if (restore) {
        // Still unfinished when the window ends: offered again as any window's draft.
        keeper->Restored();
        keeper.reset();
        DraftKeeper next(folder_, w.Source());
        QVERIFY(next.Pending());
        QCOMPARE(next.Pending()->text, QStringLiteral("Harry has"));
    } else {
        keeper->Declined();
        keeper.reset();
        DraftKeeper next(folder_, w.Source());
        QVERIFY(!next.Pending());
        QCOMPARE(DraftKeeper::Drafts(folder_), QStringList());
    }
}

void TestDraftKeeper::answeringTheOffer() {
    const QString ended = DraftKeeper::DraftPath(folder_, "ended");
    WriteDraft(ended.toStdString(), {"Harry Jones", GenderLetter::Male, "Harry has"});
    Window w;
    {
        // Not answered yet (the run ends while the question is up): the draft offered is kept
        // whatever the window does meanwhile, and offered again.
        Window other{"Amelia Hart", GenderLetter::Female, "Amelia is"};
        DraftKeeper keeper(folder_, other.Source());
        keeper.SetDelay(10);
        keeper.NoteChanged();
        keeper.SaveNow();
        QTest::qWait(30);
        QCOMPARE(OnDisk(ended)->text, std::string("Harry has"));
    }
    {
        // Yes: the window takes the report back; the draft stays until the next write.
        DraftKeeper keeper(folder_, w.Source());
        QVERIFY(keeper.Pending());
        keeper.Restored();
        QVERIFY(!keeper.Pending());
        QVERIFY(QFileInfo::exists(ended));
    }
    {
        // No: it is gone for good.
        DraftKeeper keeper(folder_, w.Source());
        QVERIFY(keeper.Pending());
        keeper.Declined();
        QVERIFY(!keeper.Pending());
        QVERIFY(!QFileInfo::exists(ended));
    }
    DraftKeeper keeper(folder_, w.Source());
    QVERIFY(!keeper.Pending());
}

void TestDraftKeeper::failureToldOnce() {
    // The data folder's place taken by a file: no draft can be written there.
    const QString blocked = QDir(dataDir_.path()).filePath("blocked");
    QVERIFY(quillon::test::WriteAll(blocked, "not a folder"));
    Window w{"Harry Jones", GenderLetter::Male, "Harry has"};
    DraftKeeper keeper(blocked, w.Source());
    QSignalSpy failed(&keeper, &DraftKeeper::saveFailed);
    keeper.SaveNow();
    keeper.SaveNow();
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.startsWith("The unfinished report could not be saved to " +
                                QDir::toNativeSeparators(blocked)),
             qPrintable(message));
    QVERIFY2(message.endsWith("Not a directory."), qPrintable(message));
    QVERIFY(QFile::remove(blocked));
}

QUILLON_GUI_TEST_MAIN(TestDraftKeeper)
#include "test_draft_keeper.moc"
