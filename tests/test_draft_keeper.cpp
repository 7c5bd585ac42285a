// The unfinished report kept in the user's data folder: written about a second after a change
// and at once when asked, gone once the report is copied or cleared, and offered back by the
// next run when a run ended without either.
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
    void pendingAfterAKill();
    void answeringTheOffer();
    void failureToldOnce();

  private:
    QTemporaryDir dataDir_;
    QString path_;
};

void TestDraftKeeper::initTestCase() {
    QVERIFY(dataDir_.isValid());
    qputenv("QUILLON_DATA_DIR", dataDir_.path().toUtf8());
    QCOMPARE(DraftKeeper::DefaultPath(), QDir(dataDir_.path()).filePath("draft"));
}

void TestDraftKeeper::init() {
    path_ = DraftKeeper::DefaultPath();
    QFile::remove(path_);
}

void TestDraftKeeper::writtenAfterTheDelayNotOnTheChange() {
    Window w{"Harry Jones", GenderLetter::Male, "Harry has"};
    DraftKeeper keeper(path_, w.Source());
    QCOMPARE(keeper.Delay(), 1000);
    keeper.SetDelay(50);
    keeper.NoteChanged();
    w.text = "Harry has worked";
    keeper.NoteChanged();
    // Nothing is written on the change itself.
    QVERIFY(keeper.SavePending());
    QVERIFY(!QFileInfo::exists(path_));
    QTRY_VERIFY(!keeper.SavePending());
    // One write, of what the window held then.
    const auto draft = OnDisk(path_);
    QVERIFY(draft);
    QCOMPARE(draft->name, std::string("Harry Jones"));
    QCOMPARE(draft->gender, GenderLetter::Male);
    QCOMPARE(draft->text, std::string("Harry has worked"));
}

void TestDraftKeeper::typingOnDoesNotPutTheSaveOff() {
    // Changes keep coming faster than the delay: the draft is written all the same.
    Window w{"Sam", GenderLetter::X, "S"};
    DraftKeeper keeper(path_, w.Source());
    keeper.SetDelay(50);
    QElapsedTimer typing;
    typing.start();
    while (!QFileInfo::exists(path_) && typing.elapsed() < 10000) {
        w.text += "a";
        keeper.NoteChanged();
        QTest::qWait(5);
    }
    QVERIFY(QFileInfo::exists(path_));
    QVERIFY(OnDisk(path_)->text.size() > 1);
}

void TestDraftKeeper::saveNowWritesAtOnce() {
    Window w{"Maria Camila", GenderLetter::Female, "Maria reads\nwidely."};
    DraftKeeper keeper(path_, w.Source());
    keeper.NoteChanged();
    keeper.SaveNow();
    QVERIFY(!keeper.SavePending());
    QVERIFY(OnDisk(path_) ==
            (DraftRecord{"Maria Camila", GenderLetter::Female, "Maria reads\nwidely."}));
    // An emptied report replaces the draft with nothing: the older text is not offered.
    w.text = "   \n";
    keeper.SaveNow();
    QVERIFY(!QFileInfo::exists(path_));
    QCOMPARE(QDir(dataDir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestDraftKeeper::markFinishedLeavesNothing() {
    Window w{"Harry Jones", GenderLetter::Male, "Harry has worked hard."};
    DraftKeeper keeper(path_, w.Source());
    keeper.SaveNow();
    QVERIFY(QFileInfo::exists(path_));
    keeper.NoteChanged();
    keeper.MarkFinished();
    QVERIFY(!keeper.SavePending());
    QVERIFY(!QFileInfo::exists(path_));
    DraftKeeper next(path_, w.Source());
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
    WriteDraft(path_.toStdString(), {name.toStdString(), gender, text.toStdString()});
    Window next;
    DraftKeeper keeper(path_, next.Source());
    QCOMPARE(keeper.Pending().has_value(), !question.isEmpty());
    if (question.isEmpty())
        return;
    QVERIFY(*keeper.Pending() == (UnfinishedReport{name, gender, text}));
    QCOMPARE(DraftKeeper::RestoreQuestion(*keeper.Pending()), question);
}

void TestDraftKeeper::pendingAfterAKill() {
    // A run killed after its timer wrote the draft, the report neither copied nor cleared.
    const pid_t child = ::fork();
    if (child == 0) {
        Window w{"Harry Jones", GenderLetter::Male, "Harry has worked hard. He"};
        DraftKeeper keeper(path_, w.Source());
        keeper.SaveNow();
        w.text += " listens";
        keeper.NoteChanged(); // waiting when the kill comes
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    Window next;
    DraftKeeper keeper(path_, next.Source());
    QVERIFY(keeper.Pending());
    QVERIFY(*keeper.Pending() ==
            (UnfinishedReport{"Harry Jones", GenderLetter::Male, "Harry has worked hard. He"}));
}

void TestDraftKeeper::answeringTheOffer() {
    WriteDraft(path_.toStdString(), {"Harry Jones", GenderLetter::Male, "Harry has"});
    Window w;
    {
        // Not answered yet (the run ends while the question is up): the draft offered is kept
        // whatever the window does meanwhile, and offered again.
        Window other{"Amelia Hart", GenderLetter::Female, "Amelia is"};
        DraftKeeper keeper(path_, other.Source());
        keeper.SetDelay(10);
        keeper.NoteChanged();
        keeper.SaveNow();
        QTest::qWait(30);
        QCOMPARE(OnDisk(path_)->text, std::string("Harry has"));
    }
    {
        // Yes: the window takes the report back; the draft stays until the next write.
        DraftKeeper keeper(path_, w.Source());
        QVERIFY(keeper.Pending());
        keeper.Restored();
        QVERIFY(!keeper.Pending());
        QVERIFY(QFileInfo::exists(path_));
    }
    {
        // No: it is gone for good.
        DraftKeeper keeper(path_, w.Source());
        QVERIFY(keeper.Pending());
        keeper.Declined();
        QVERIFY(!keeper.Pending());
        QVERIFY(!QFileInfo::exists(path_));
    }
    DraftKeeper keeper(path_, w.Source());
    QVERIFY(!keeper.Pending());
}

void TestDraftKeeper::failureToldOnce() {
    // The data folder's place taken by a file: no draft can be written there.
    const QString blocked = QDir(dataDir_.path()).filePath("blocked");
    QVERIFY(quillon::test::WriteAll(blocked, "not a folder"));
    const QString path = blocked + "/draft";
    Window w{"Harry Jones", GenderLetter::Male, "Harry has"};
    DraftKeeper keeper(path, w.Source());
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
