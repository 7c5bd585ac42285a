// The class open in the window: creating, opening and closing it, loading a student's report,
// saving the report a moment after a change, Copy, a renamed student, reopening at the same
// student, the recent classes, and one message naming the file and the reason for a bad file.
#include "common/preferences.h"
#include "workbook/class_session.h"
#include "workbook/sqlite_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/files.h"
#include "support/gui_test_main.h"
#include "support/short_busy_wait.h"

#include <sqlite3.h>

using namespace quillon;
using quillon::test::ReadAll;
using quillon::test::WriteAll;

namespace {

const QStringList kLines = {"Harry Jones, m", "", "maria camila, f", "Sam, X"};

// The class as another Quillon would read it meanwhile: read-only, beside the session's lock.
SavedReport ReadBack(const QString& path, int student) {
    // Opening the file afresh for each call shows what has reached the disk, not what the session
    // holds in memory. The number is the student's place among the students, not a panel line:
    // Maria is 1 here, though Load() takes 2 for her with kLines.
    auto cls = ClassFile::Open(path.toStdString(), true);
    return cls->Report(cls->Students().at(static_cast<std::size_t>(student)).id);
}

} // namespace

// Each test, and each row of badFiles, gets its own folder and settings file from init(), so
// recent classes and remembered students cannot leak from one to the next. Only the data folder
// lasts for the whole run. The sessions are locals of the tests and are gone before cleanup()
// runs.
class TestClassSession : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newOpenClose();
    void loadAndSave();
    void copyThenStepOn();
    void renamedStudentKeepsReport();
    void classListEditsSaved();
    void reopenedAtTheSameStudent();
    void recentClasses();
    void badFiles_data();
    void badFiles();
    void inUseOpensReadOnly();
    void saveFailureTold();
    void olderClassKeepsFullNames();

  private:
    // Valid only between init() and cleanup(), as it points into the folder of the test that is
    // running.
    QString Path(const QString& name) const { return QDir(dir_->path()).filePath(name); }

    QTemporaryDir dataDir_;
    // Held by pointer so that it can be replaced for every test, since a QTemporaryDir keeps the
    // folder it was built with.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Preferences> ini_;
    QString report_; // the report box
};

void TestClassSession::initTestCase() {
    QVERIFY(dataDir_.isValid());
    qputenv("QUILLON_DATA_DIR", dataDir_.path().toUtf8());
}

void TestClassSession::init() {
    // The folder comes first because Path(), used for the settings file just below, reads dir_.
    dir_ = std::make_unique<QTemporaryDir>();
    ini_ = std::make_unique<Preferences>(
        std::make_unique<QSettings>(Path("quillon.ini"), QSettings::IniFormat));
    // Qt Test uses one object for all the tests, so text left by the last one would otherwise
    // still be in the box.
    report_.clear();
}

void TestClassSession::cleanup() {
    // The settings go before their folder: QSettings writes what is unsaved when it is destroyed,
    // and needs the folder to be there still.
    ini_.reset();
    dir_.reset();
}

void TestClassSession::newOpenClose() {
    const QString path = Path("Year 7.qclass");
    ClassSession session(*ini_);
    QSignalSpy changed(&session, &ClassSession::classChanged);
    QVERIFY(!session.IsOpen());
    // An empty string means success. Otherwise the text returned is the message for the user, so
    // comparing with QString() also prints that message when the test fails.
    QCOMPARE(session.New(path, kLines), QString());
    QVERIFY(session.IsOpen());
    QVERIFY(!session.ReadOnly());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(session.ClassName(), QString("Year 7"));
    QCOMPARE(session.StudentCount(), 3);
    // The lines come back tidied: the blank one is gone, "maria" gets a capital while "camila"
    // stays as typed, and "X" becomes "x".
    QCOMPARE(session.ClassListLines(),
             QStringList({"Harry Jones, m", "Maria camila, f", "Sam, x"}));
    QCOMPARE(session.StatusText(), QString("Year 7: 0 of 3 copied"));
    QCOMPARE(session.RecentClasses(), QStringList({path}));
    QCOMPARE(session.ClassToReopen(), path);
    // Written to quillon.ini at once, so a crash still reopens it.
    QCOMPARE(QSettings(Path("quillon.ini"), QSettings::IniFormat).value("classes/open").toString(),
             path);

    // A file that is there already is never replaced.
    const QByteArray before = ReadAll(path);
    // The refusal must come before the open class is let go, so the student count below is still 3
    // and not 1.
    QCOMPARE(session.New(path, {"Ann"}), "Cannot create the class file \"" +
                                             QDir::toNativeSeparators(path) + "\": File exists.");
    QCOMPARE(ReadAll(path), before);
    QCOMPARE(session.StudentCount(), 3); // the open class stays open

    session.Close();
    QVERIFY(!session.IsOpen());
    // Closing a class on purpose forgets it. Destroying the session without Close() leaves it
    // remembered, as reopenedAtTheSameStudent() shows.
    QCOMPARE(session.ClassToReopen(), QString());
    QCOMPARE(session.StatusText(), QString());
    // The lock beside the class file must go with Close(), so that the class can be opened for
    // writing again.
    QVERIFY(!QFileInfo::exists(path + "-lock"));

    QCOMPARE(session.Open(path), QString());
    QCOMPARE(session.ClassListLines(),
             QStringList({"Harry Jones, m", "Maria camila, f", "Sam, x"}));
    QCOMPARE(session.ClassToReopen(), path);
}

void TestClassSession::loadAndSave() {
    const QString path = Path("c.qclass");
    ClassSession session(*ini_);
    session.SetReportSource([this] { return report_; });
    QCOMPARE(session.New(path, kLines), QString());

    // Line 2 of the panel is Maria: the blank line 1 is no student.
    QVERIFY(!session.Load(1));
    QCOMPARE(session.CurrentLine(), -1);
    QVERIFY(!session.Load(9));
    auto maria = session.Load(2);
    QVERIFY(maria);
    QCOMPARE(maria->name, QString("Maria camila"));
    QCOMPARE(maria->gender, GenderLetter::Female);
    QCOMPARE(maria->text, QString());
    QCOMPARE(session.Load(3)->gender, GenderLetter::X);

    auto harry = session.Load(0);
    QVERIFY(harry);
    QCOMPARE(harry->name, QString("Harry Jones"));
    QCOMPARE(harry->gender, GenderLetter::Male);
    QCOMPARE(session.CurrentLine(), 0);
    report_ = "Harry has";
    session.NoteReportChanged();
    // Not on the change itself: a moment later.
    QVERIFY(session.SavePending());
    // The first change is only waiting, so the file still has no text for Harry.
    QCOMPARE(ReadBack(path, 0).text, std::string());
    // The short delay is set before the next change is noted, so that the wait started by that
    // change uses it.
    session.SetDelay(50);
    report_ = "Harry has worked";
    session.NoteReportChanged();
    // QTRY_VERIFY keeps the event loop running while it waits. Without that the delayed save could
    // not happen.
    QTRY_VERIFY(!session.SavePending());
    QCOMPARE(ReadBack(path, 0).text, std::string("Harry has worked"));
    QCOMPARE(ReadBack(path, 0).status, ReportStatus::Draft);

    // A step saves what is waiting for the student left, then loads the next one's report.
    report_ = "Harry has worked hard.";
    session.NoteReportChanged();
    // The order inside Load() matters: the box still holds Harry's text at this moment, and it has
    // to be saved under Harry before Maria becomes the current student. Done the other way round,
    // his text would end up in her report.
    maria = session.Load(2);
    QCOMPARE(maria->text, QString());
    QCOMPARE(ReadBack(path, 0).text, std::string("Harry has worked hard."));
    report_ = "Maria reads.";
    session.NoteReportChanged();
    QCOMPARE(session.Load(0)->text, QString("Harry has worked hard."));
    // Loading the student who is already current is allowed and gives the saved text again, as
    // does the next line.
    QCOMPARE(session.Load(2)->text, QString("Maria reads."));
    QCOMPARE(session.Load(2)->status, ReportStatus::Draft);

    const auto overview = session.Overview();
    QCOMPARE(overview.size(), std::size_t(3));
    // "Harry has worked hard." is 4 words. The overview goes by student and not by panel line, so
    // Maria is entry 1.
    QCOMPARE(overview[0].report.words, std::int64_t(4));
    QCOMPARE(overview[1].report.status, ReportStatus::Draft);
    QCOMPARE(overview[2].report.status, ReportStatus::NotStarted);
    QCOMPARE(session.Reports()[1].report.text, std::string("Maria reads."));
}

void TestClassSession::copyThenStepOn() {
    const QString path = Path("c.qclass");
    ClassSession session(*ini_);
    session.SetReportSource([this] { return report_; });
    QCOMPARE(session.New(path, kLines), QString());
    // Created after New(), so the signal sent for the new class is not counted.
    QSignalSpy changed(&session, &ClassSession::classChanged);

    report_ = session.Load(0)->text;
    report_ = "Harry has worked hard.";
    session.NoteReportChanged();
    // Copy with the class list shown: copied, the box cleared, the next student loaded.
    QCOMPARE(session.MarkCopied(report_), QString());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(session.StatusText(), QString("c: 1 of 3 copied"));
    // The student is left before the box is cleared. Otherwise the change noted for the empty box
    // would belong to Harry, wiping his report and turning it back into a draft.
    session.LeaveStudent();
    report_.clear();
    session.NoteReportChanged();
    report_ = session.Load(2)->text;
    // Forces out anything still waiting, so the checks on Harry's text and status would catch a
    // late write over his copied report.
    session.SaveNow();
    const SavedReport harry = ReadBack(path, 0);
    QCOMPARE(harry.text, std::string("Harry has worked hard."));
    QCOMPARE(harry.status, ReportStatus::Copied);
    QCOMPARE(session.Progress().copied, 1);

    // Without the class list shown, Copy does not step on: an edit after it is a draft again.
    report_ = session.Load(0)->text;
    report_ += " Well done.";
    session.NoteReportChanged();
    session.SaveNow();
    QCOMPARE(ReadBack(path, 0).status, ReportStatus::Draft);
    // The count follows the status both ways: the edit takes Harry's report out of the copied
    // ones, from 1 back to 0.
    QCOMPARE(session.StatusText(), QString("c: 0 of 3 copied"));
}

void TestClassSession::renamedStudentKeepsReport() {
    const QString path = Path("c.qclass");
    ClassSession session(*ini_);
    session.SetReportSource([this] { return report_; });
    QCOMPARE(session.New(path, {"Harry Jones, m", "Maria Camila, f"}), QString());
    session.Load(0);
    report_ = "Harry's report.";
    session.NoteReportChanged();
    session.Load(1);
    report_ = "Maria's report.";
    session.NoteReportChanged();
    // Harry's text was saved by the step to Maria. No step follows hers, so it is saved here.
    session.SaveNow();

    // The names are not the key to the reports. Maria is found unchanged, and the new name in
    // Harry's old place is taken to be him, so it keeps his text. Ann is an addition and starts
    // empty.
    QCOMPARE(session.SetStudents({"Harold Jones, m", "Maria Camila, f", "Ann, f"}), QString());
    QCOMPARE(session.StudentCount(), 3);
    const auto harold = session.Load(0);
    QCOMPARE(harold->name, QString("Harold Jones"));
    QCOMPARE(harold->text, QString("Harry's report."));
    QCOMPARE(session.Load(1)->text, QString("Maria's report."));
    QCOMPARE(session.Load(2)->text, QString());
    // Reordered: each keeps their own report.
    QCOMPARE(session.SetStudents({"Maria Camila, f", "Harold Jones, m"}), QString());
    QCOMPARE(session.Load(0)->text, QString("Maria's report."));
    QCOMPARE(session.Load(1)->text, QString("Harry's report."));
}

void TestClassSession::classListEditsSaved() {
    const QString path = Path("c.qclass");
    // The session reads this list through the reference its source captures. It is declared before
    // the session so that it is still there when the session is destroyed.
    QStringList panel = {"Harry Jones, m", "Maria Camila, f"};
    ClassSession session(*ini_);
    session.SetClassListSource([&panel] { return panel; });
    QCOMPARE(session.New(path, panel), QString());
    QSignalSpy changed(&session, &ClassSession::classChanged);

    // The same lines again (the panel refilled): nothing is written.
    const QByteArray before = ReadAll(path);
    session.NoteClassListChanged();
    session.SaveNow();
    QCOMPARE(changed.count(), 0);
    // Comparing the bytes of the file proves that nothing was written, which a comparison of the
    // class list could not show.
    QCOMPARE(ReadAll(path), before);

    panel << ""
          << "sam, x";
    session.NoteClassListChanged();
    QVERIFY(session.SavePending());
    // A step takes the edited list first: line 3 is Sam.
    const auto sam = session.Load(3);
    QVERIFY(sam);
    QCOMPARE(sam->name, QString("Sam"));
    QCOMPARE(changed.count(), 1);
    session.Close();
    QCOMPARE(session.Open(path), QString());
    QCOMPARE(session.ClassListLines(),
             QStringList({"Harry Jones, m", "Maria Camila, f", "Sam, x"}));
}

void TestClassSession::reopenedAtTheSameStudent() {
    const QString path = Path("Year 8.qclass");
    {
        ClassSession session(*ini_);
        session.SetReportSource([this] { return report_; });
        QCOMPARE(session.New(path, kLines), QString());
        session.Load(2);
        report_ = "Maria reads.";
        // The change is still waiting when the block ends. The text is found again below, so
        // destroying the session must save it.
        session.NoteReportChanged();
        // The program ends (by File > Exit, or its session ending): the session goes, the
        // class is not closed.
    }
    ClassSession next(*ini_);
    QCOMPARE(next.ClassToReopen(), path);
    QCOMPARE(next.Open(next.ClassToReopen()), QString());
    // Maria is the class's second student: line 1 of the panel refilled with the class.
    QCOMPARE(next.ClassListLines().value(1), QString("Maria camila, f"));
    QCOMPARE(next.RememberedLine(), 1);
    QCOMPARE(next.Load(next.RememberedLine())->text, QString("Maria reads."));
}

void TestClassSession::recentClasses() {
    ClassSession session(*ini_);
    QStringList made;
    for (int i = 0; i < 10; ++i) {
        // Each new path goes to the front, so made runs from class 9 down to class 0, the order in
        // which recent classes are listed. Making ten of them tests the cut at the limit.
        made.prepend(Path(QString("class %1.qclass").arg(i)));
        QCOMPARE(session.New(made.first(), {"Ann"}), QString());
    }
    QCOMPARE(session.RecentClasses(), made.mid(0, ClassSession::kRecentLimit));
    // Opening one again moves it to the top, once.
    QCOMPARE(session.Open(made[5]), QString());
    QStringList expected = made.mid(0, ClassSession::kRecentLimit);
    // made[5] is class 4, which is already in the list. It has to move to the front rather than
    // appear twice. This line relies on the limit being above 5.
    expected.move(5, 0);
    QCOMPARE(session.RecentClasses(), expected);
    // Opening the class already open is no change.
    QCOMPARE(session.Open(made[5]), QString());
    // The session itself holds the lock on this file, and must not mistake it for another
    // Quillon's and fall back to read-only.
    QVERIFY(!session.ReadOnly());
    QCOMPARE(session.RecentClasses(), expected);
}

void TestClassSession::badFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "No such file or directory";
    QTest::newRow("not SQLite") << "text"
                                << "file is not a database";
    // SQLite accepts a file of zero bytes as an empty database, so this one has to be refused by
    // Quillon's own check and has a different reason from the text file.
    QTest::newRow("empty") << "empty"
                           << "not a Quillon class file";
    // The 3 comes from kClassFileVersion + 1 in badFiles(). The text has both numbers written out,
    // so it must be changed along with that constant.
    QTest::newRow("newer") << "newer"
                           << "made by a newer Quillon (class file version 3; this Quillon reads "
                              "up to 2)";
    QTest::newRow("truncated") << "truncated"
                               << "database disk image is malformed";
}

void TestClassSession::badFiles() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = Path("bad.qclass");
    if (kind == "text") {
        // Thirty repeats make 840 bytes, more than the 100 bytes of an SQLite header, so the file
        // is refused for what it holds and not for being too short.
        QVERIFY(WriteAll(path, QByteArray("Name,Gender\r\nHarry Jones,M\r\n").repeated(30)));
    } else if (kind == "empty") {
        QVERIFY(WriteAll(path, ""));
    } else if (kind == "newer" || kind == "truncated") {
        {
            // The inner block closes the class before the file is altered, so no open connection
            // or lock gets in the way.
            auto cls = ClassFile::Create(path.toStdString());
            cls->SetStudents({{"Ann", GenderLetter::Female}});
            // A report this long spreads over many SQLite pages, which gives the truncated case
            // content to lose.
            cls->SaveDraft(cls->Students()[0].id, std::string(70000, 'a'));
        }
        if (kind == "newer") {
            // Opened as a plain database, because the version number has to be changed behind the
            // back of ClassFile.
            Database db(path.toStdString(), SQLITE_OPEN_READWRITE);
            db.Exec(("PRAGMA user_version = " + std::to_string(kClassFileVersion + 1)).c_str());
        } else {
            // The start of the file is kept, header included, so it still passes for a database
            // and the damage is found only on reading further.
            QVERIFY(WriteAll(path, ReadAll(path).left(100000)));
        }
    }
    const bool exists = QFileInfo::exists(path);
    const QByteArray before = exists ? ReadAll(path) : QByteArray();

    // A good class is open first, and stays open.
    ClassSession session(*ini_);
    QCOMPARE(session.New(Path("good.qclass"), {"Ann"}), QString());
    QSignalSpy changed(&session, &ClassSession::classChanged);
    const QString message = session.Open(path);
    // The start of the message is compared, as more may follow the reason. The next two checks see
    // that it ends as a sentence and stays on one line.
    QVERIFY2(message.startsWith("Cannot open the class file \"" + QDir::toNativeSeparators(path) +
                                "\": " + reason),
             qPrintable(message));
    QVERIFY(message.endsWith("."));
    QCOMPARE(message.count('\n'), 0);
    QCOMPARE(session.ClassName(), QString("good"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(session.RecentClasses(), QStringList({Path("good.qclass")}));
    // Nothing was written to it, nor left beside it.
    QCOMPARE(QFileInfo::exists(path), exists);
    if (exists)
        QCOMPARE(ReadAll(path), before);
    for (const char* beside : {"-lock", "-journal", "-wal", "-shm"})
        QVERIFY(!QFileInfo::exists(path + beside));
}

void TestClassSession::inUseOpensReadOnly() {
    const QString path = Path("c.qclass");
    {
        ClassSession maker(*ini_);
        QCOMPARE(maker.New(path, kLines), QString());
    }
    // Another Quillon has it open.
    auto other = ClassFile::Open(path.toStdString());
    QVERIFY(!other->ReadOnly());
    const QByteArray before = ReadAll(path);

    ClassSession session(*ini_);
    session.SetReportSource([this] { return report_; });
    // Here a message does not mean failure: the class is open, and the text tells the user that
    // changes will be lost. IsOpen() tells the two apart.
    QCOMPARE(session.Open(path), "The class file \"" + QDir::toNativeSeparators(path) +
                                     "\" is open read-only: in use by another Quillon. Changes to "
                                     "it will not be saved.");
    QVERIFY(session.IsOpen());
    QVERIFY(session.ReadOnly());
    QCOMPARE(session.StatusText(), QString("c: 0 of 3 copied (read-only)"));
    // The panel holds the class's lines: Maria is line 1.
    QCOMPARE(session.Load(1)->name, QString("Maria camila"));
    report_ = "not saved";
    session.NoteReportChanged();
    // Nothing is put in line for saving, so the user is not told of a failure for every change.
    // The calls below likewise return no message and do nothing to the file, as the comparison of
    // its bytes at the end shows.
    QVERIFY(!session.SavePending());
    QCOMPARE(session.MarkCopied(report_), QString());
    QCOMPARE(session.SetStudents({"Ann"}), QString());
    session.SaveNow();
    session.Close();
    QCOMPARE(ReadAll(path), before);
}

void TestClassSession::saveFailureTold() {
    const test::ShortBusyWait shortWait;
    const QString path = Path("c.qclass");
    ClassSession session(*ini_);
    session.SetReportSource([this] { return report_; });
    QCOMPARE(session.New(path, kLines), QString());
    QSignalSpy failed(&session, &ClassSession::saveFailed);
    session.Load(0);
    {
        // A program that is not Quillon holds the file's write lock through the save.
        Database other(path.toStdString(), SQLITE_OPEN_READWRITE);
        // While this transaction is open, no other connection can write to the file, so both saves
        // below run into the lock.
        other.Exec("BEGIN EXCLUSIVE");
        report_ = "Harry has";
        session.NoteReportChanged();
        session.SaveNow();
        report_ = "Harry has worked";
        session.NoteReportChanged();
        session.SaveNow();
        other.Exec("ROLLBACK");
    }
    // Two saves failed but one message was sent. A save follows nearly every pause in typing, so a
    // message for each would bury the user in them.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), "Cannot save to the class file \"" +
                                                QDir::toNativeSeparators(path) +
                                                "\": database is locked.");
    // Once the lock goes, the next save writes the report.
    report_ = "Harry has worked hard.";
    session.NoteReportChanged();
    session.SaveNow();
    // The failures must not make the session give up on the file: the next save goes through and
    // holds the newest text.
    QCOMPARE(ReadBack(path, 0).text, std::string("Harry has worked hard."));
}

// A class from before the name used in reports was kept opens at its student, writing full
// names as it did; switched to first names, its list follows.
void TestClassSession::olderClassKeepsFullNames() {
    const QString path = Path("8C.qclass");
    // Opening a class can change its file, so the test works on a copy and leaves the sample as it
    // is for the next run.
    QVERIFY(QFile::copy(QUILLON_TEST_DATA "/class_v1.qclass", path));
    // The copy takes over the permissions of the sample. If that is read-only, the class could not
    // be saved to without this.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ClassSession session(*ini_);
    QCOMPARE(session.Open(path), QString());
    QCOMPARE(session.ClassListLines(), QStringList({"Amelia Hart, f", "Ben Okafor, m",
                                                    "Kit Brown, x", "Ren\u00e9e Dubois, f"}));
    QCOMPARE(session.RememberedLine(), 3);
    const auto loaded = session.Load(0);
    QVERIFY(loaded);
    QCOMPARE(loaded->name, QString("Amelia Hart"));
    QCOMPARE(loaded->text, QString("Amelia has worked hard. She reads well."));
    QCOMPARE(session.StatusText(), QString("8C: 1 of 4 copied"));

    // The properties are taken as they are and one of them is changed, so the rest are handed back
    // with the values they had.
    ClassProperties first = session.Properties();
    first.nameInReports = NameInReports::PreferredOrFirst;
    QCOMPARE(session.SetProperties(first), QString());
    QCOMPARE(session.ClassListLines(),
             QStringList({"Amelia, f", "Ben, m", "Kit, x", "Ren\u00e9e, f"}));
    // Load() must give the name now used in reports, not the full name it returned before the
    // switch.
    QCOMPARE(session.Load(1)->name, QString("Ben"));
}

QUILLON_GUI_TEST_MAIN(TestClassSession)
#include "test_class_session.moc"
