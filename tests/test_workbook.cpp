/*
 * Tests the class file, an SQLite database holding a class's students, reports, copied versions
 * and properties, and the draft record that keeps an unfinished report. Typically a test builds a
 * class in a temporary folder, closes it, opens it again and compares what comes back; others
 * alter the file's bytes or tables directly and expect a refusal that leaves the file as it was. A
 * ClassFile open for writing holds the class's lock until it is destroyed, so the inner scopes and
 * reset calls decide who may write next. Tests that need another user or process fork a child,
 * which reports through a pipe and leaves by _exit or is killed.
 */
#include "classlist/class_line.h"
#include "workbook/class_file.h"
#include "workbook/draft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "support/files.h"
#include "support/short_busy_wait.h"

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;
using quillon::test::ReadAll;
using quillon::test::WriteAll;

// Lets the enum travel in a QVariant, which a test table column needs. The macro specialises a
// template of Qt's, so it has to stand outside every namespace.
Q_DECLARE_METATYPE(quillon::ClassFileError::Problem)

namespace {

std::string Path(const QTemporaryDir& dir, const char* name) {
    return dir.filePath(name).toStdString();
}

// Reads the whole file as it lies on disk, for the before and after comparisons that show an
// opening wrote nothing.
QByteArray Bytes(const std::string& path) {
    return ReadAll(QString::fromStdString(path));
}

// Names separated by blanks, genders blank.
std::vector<ClassStudent> Roster(const QString& names) {
    std::vector<ClassStudent> roster;
    // Skipping empty parts makes an empty string an empty roster, which is how the tests clear a
    // list; otherwise it would be one student with no name.
    for (const QString& name : names.split(' ', Qt::SkipEmptyParts))
        roster.push_back({name.toStdString(), GenderLetter::Blank});
    return roster;
}

// A new class of the named students, and their ids.
std::pair<std::unique_ptr<ClassFile>, std::vector<ClassMember>> NewClass(const std::string& path,
                                                                        const QString& names) {
    auto cls = ClassFile::Create(path);
    cls->SetStudents(Roster(names));
    // The ids are given out by the file, so they are read back after the list is set. The class is
    // returned still open, and with it the right to write.
    std::vector<ClassMember> students = cls->Students();
    return {std::move(cls), std::move(students)};
}

// A class of the given size whose reports fill several pages, so that damage anywhere in the
// file hits something the class needs.
void MakeClass(const std::string& path, int students = 40) {
    auto cls = ClassFile::Create(path);
    std::vector<ClassStudent> roster;
    for (int i = 0; i < students; ++i)
        roster.push_back({"Student " + std::to_string(i), GenderLetter::Female});
    cls->SetStudents(roster);
    for (const ClassMember& s : cls->Students())
        cls->SaveDraft(s.id, std::string(1500, static_cast<char>('a' + s.position % 26)));
}

// Runs fn in a child process as a plain user ("nobody" when the tests run as root), so that
// file permissions bind; returns what fn returned, or how it failed.
QByteArray RunAsPlainUser(const std::function<std::string()>& fn) {
    // The pipe carries the child's answer back, since memory written after the fork is not shared.
    // fn runs in the child on a copy of everything it captured, so changes it makes to variables
    // are lost; changes to files remain.
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string out;
        // The group is given up before the user: once the process is no longer root it may not
        // change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            out = "cannot become nobody";
        } else {
            // An exception must not leave this block, or the child would unwind into the test
            // runner and carry on as a second copy of the whole test program.
            try {
                out = fn();
            } catch (const std::exception& e) {
                out = std::string("threw: ") + e.what();
            }
        }
        // The child leaves by _exit, which skips destructors and exit handlers. A normal exit path
        // could delete the temporary folder that the parent still uses, or print the parent's
        // buffered output twice.
        const ssize_t written = ::write(fds[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    // Reading ends when no write end of the pipe is open any more, which is why the parent closed
    // its own copy first; otherwise the loop below would wait for ever.
    QByteArray out;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<int>(n));
    ::close(fds[0]);
    // The child is waited for after the pipe has been drained. The other way round, a child with
    // more to say than the pipe holds would block in write while the parent blocked here.
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

// What a read-only opener sees and whether a change is refused, in one line.
std::string DescribeReadOnlyOpen(const std::string& path) {
    // The result has three parts joined by bars: the reason for being read-only, the number of
    // students, and the outcome of a write, for instance "the file is read-only|3|refused: ..."
    // followed by the error text. A writable class would start with an empty reason and end in
    // "|written".
    auto cls = ClassFile::Open(path);
    std::string out = cls->ReadOnlyReason() + "|" + std::to_string(cls->Students().size());
    try {
        cls->SaveDraft(cls->Students().at(0).id, "changed");
        out += "|written";
    } catch (const ClassFileError& e) {
        // Being refused because the class is read-only is told apart from failing in another way,
        // so a write that reached the disk and broke there does not pass for a refusal.
        out += e.What() == ClassFileError::Problem::ReadOnly ? "|refused: " : "|failed: ";
        out += e.what();
    }
    return out;
}

} // namespace

// The slots are independent: those that touch files make a temporary folder of their own, so they
// can run alone or in another order.
class TestWorkbook : public QObject {
    Q_OBJECT
  private slots:
    void createSaveReopen();
    void createRefusesTakenPath();
    void migratesVersionOne();
    void damagedOlderClassIsNotBroughtUp();
    void recordsAndPropertiesKept();
    void reimportMatches_data();
    void reimportMatches();
    void listedNamesAreNamesUsedInReports();
    void setStudentsKeepsReports_data();
    void setStudentsKeepsReports();
    void statusFollowsText();
    void copiedVersionsNewestFirst();
    void newestCopyOfEach();
    void progressFollowsEveryChange();
    void badFilesRefused_data();
    void badFilesRefused();
    void readOnlyWhenAsked();
    void writeAheadLogPutBackToOneFile();
    void readOnlyFileOrFolder_data();
    void readOnlyFileOrFolder();
    void inUseByAnotherOpener();
    void inUseByAnotherProcessUntilItDies();
    void lockedByAnotherProgram();
    void killedWhileSavingLosesNothingCommitted();
    void classListLine_data();
    void classListLine();
    void draftRoundTrip_data();
    void draftRoundTrip();
    void draftRefusesDamage_data();
    void draftRefusesDamage();
    void draftFile();
};

void TestWorkbook::createSaveReopen() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "Year 7.qclass");
    StudentId harry = 0;
    {
        // The scope ends before the class is opened again. Were this one still open, the second
        // opening would find the lock taken and come back read-only.
        auto cls = ClassFile::Create(path);
        QVERIFY(!cls->ReadOnly());
        QCOMPARE(cls->Students().size(), std::size_t(0));
        QCOMPARE(cls->Progress().total, 0);
        cls->SetStudents({{"Harry Jones", GenderLetter::Male},
                          {"Maria Camila", GenderLetter::Female},
                          {"Sam", GenderLetter::X},
                          {"Alex", GenderLetter::Blank}});
        cls->SetBankPath("/home/t/banks/year 7 \xC3\xA9t\xC3\xA9.qbk");
        cls->SetCurrent(2);
        const auto students = cls->Students();
        harry = students[0].id;
        // Times are passed in rather than taken from the clock, so that the stored times can be
        // compared exactly after reopening.
        QVERIFY(cls->SaveDraft(harry, "Harry has worked hard.", 1000));
        cls->MarkCopied(students[1].id, "Maria listens carefully.", 1001);
        QVERIFY(cls->SaveDraft(students[2].id, "Sam\r\nreads widely.\n", 1002));
    }
    // The list starts with an entry that is not in the class. Opening has to replace it; if
    // students were added behind it, the size comparison below would give five against four.
    std::vector<ClassMember> opened = {{1, 1, "left from before", GenderLetter::X}};
    auto cls = ClassFile::Open(path, false, &opened);
    QVERIFY(!cls->ReadOnly());
    QCOMPARE(cls->ReadOnlyReason(), std::string());
    QCOMPARE(cls->IntegrityCheck(), std::string("ok"));
    const auto students = cls->Students();
    // The students as the opening check read them.
    QCOMPARE(opened.size(), students.size());
    // Opening reads the students on its own way through the file, so its list is held against the
    // one Students returns, field by field.
    for (std::size_t i = 0; i < students.size(); ++i) {
        QCOMPARE(opened[i].id, students[i].id);
        QCOMPARE(opened[i].position, students[i].position);
        QCOMPARE(opened[i].name, students[i].name);
        QCOMPARE(opened[i].gender, students[i].gender);
    }
    QCOMPARE(students.size(), std::size_t(4));
    const std::vector<std::pair<std::string, GenderLetter>> expected = {
        {"Harry Jones", GenderLetter::Male},
        {"Maria Camila", GenderLetter::Female},
        {"Sam", GenderLetter::X},
        {"Alex", GenderLetter::Blank}};
    for (std::size_t i = 0; i < students.size(); ++i) {
        QCOMPARE(students[i].position, static_cast<int>(i));
        QCOMPARE(students[i].name, expected[i].first);
        QCOMPARE(students[i].gender, expected[i].second);
    }
    QCOMPARE(students[0].id, harry);
    QCOMPARE(cls->BankPath(), std::string("/home/t/banks/year 7 \xC3\xA9t\xC3\xA9.qbk"));
    QCOMPARE(cls->Current(), 2);

    const SavedReport h = cls->Report(harry);
    QCOMPARE(h.text, std::string("Harry has worked hard."));
    QCOMPARE(h.status, ReportStatus::Draft);
    QCOMPARE(h.changed, std::int64_t(1000));
    // Counted when saved, as the report box counts: a line break is two characters.
    QCOMPARE(h.words, std::int64_t(4));
    QCOMPARE(h.characters, std::int64_t(22));
    QCOMPARE(cls->Report(students[2].id).words, std::int64_t(3));
    // "Sam" is 3, the CR LF 2, "reads widely." 13, and the final lone LF again 2, which makes 20
    // although the stored text has 19 bytes.
    QCOMPARE(cls->Report(students[2].id).characters, std::int64_t(20));
    QCOMPARE(cls->Report(students[1].id).words, std::int64_t(3));
    QCOMPARE(cls->Report(students[1].id).status, ReportStatus::Copied);
    QCOMPARE(cls->Report(students[2].id).text, std::string("Sam\r\nreads widely.\n"));
    QCOMPARE(cls->Report(students[3].id).status, ReportStatus::NotStarted);
    // A student without a report reads as not started with time 0, instead of raising an error.
    QCOMPARE(cls->Report(students[3].id).changed, std::int64_t(0));
    QCOMPARE(cls->Progress().copied, 1);
    QCOMPARE(cls->Progress().total, 4);

    // Students without a report are listed too, with an empty text, so the rows line up with
    // Students by index; the loop below relies on that.
    const auto rows = cls->Reports();
    QCOMPARE(rows.size(), std::size_t(4));
    QCOMPARE(rows[1].student.name, std::string("Maria Camila"));
    QCOMPARE(rows[1].report.text, std::string("Maria listens carefully."));
    QCOMPARE(rows[3].report.text, std::string());
    QCOMPARE(rows[2].report.characters, std::int64_t(20));
    QCOMPARE(rows[3].report.words, std::int64_t(0));
    // The overview holds the same, without the texts.
    const auto overview = cls->Overview();
    QCOMPARE(overview.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].student.id, students[i].id);
        QCOMPARE(rows[i].report.status, cls->Report(students[i].id).status);
        QCOMPARE(overview[i].student.id, students[i].id);
        QCOMPARE(overview[i].student.name, students[i].name);
        QCOMPARE(overview[i].student.gender, students[i].gender);
        QCOMPARE(overview[i].report.status, rows[i].report.status);
        QCOMPARE(overview[i].report.changed, rows[i].report.changed);
        QCOMPARE(overview[i].report.words, rows[i].report.words);
        QCOMPARE(overview[i].report.characters, rows[i].report.characters);
    }
    QCOMPARE(overview[1].report.changed, std::int64_t(1001));

    // A student who is not in the class is refused, naming the file.
    try {
        // The id is far from the four just given out, so it names nobody. A save that matched no
        // row must raise an error instead of passing silently, or a report would be lost
        // unnoticed.
        cls->SaveDraft(harry + 100, "lost");
        QFAIL("saved to a student who does not exist");
    } catch (const ClassFileError& e) {
        QCOMPARE(e.Path(), path);
    }
    // Nothing is left beside the file but the lock of the open class.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({"Year 7.qclass", "Year 7.qclass-lock"}));
    // Destroying the object closes the database and removes the lock file, leaving the class as a
    // single file.
    cls.reset();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"Year 7.qclass"}));
}

void TestWorkbook::createRefusesTakenPath() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "taken.qclass");
    QVERIFY(WriteAll(QString::fromStdString(path), "my notes"));
    try {
        // The returned class is dropped because none is expected: Create has to throw. QFAIL
        // returns from the test, so the checks after the catch are reached just by way of the
        // exception.
        ClassFile::Create(path);
        QFAIL("created over an existing file");
    } catch (const ClassFileError& e) {
        QCOMPARE(e.What(), ClassFileError::Problem::Exists);
        QCOMPARE(e.Path(), path);
        // The description is the system's own wording for a path that exists.
        QCOMPARE(e.Description(), std::string("File exists"));
    }
    // Both the content and the folder are compared: a refused creation may neither touch the other
    // file nor leave a lock beside it.
    QCOMPARE(Bytes(path), QByteArray("my notes"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"taken.qclass"}));
}

void TestWorkbook::setStudentsKeepsReports_data() {
    // Each student's report starts as their name in lower case; "reports" lists what each line
    // of the new list holds afterwards, "-" for none.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("reports");
    QTest::addColumn<QString>("later");        // a further list, "" for none
    QTest::addColumn<QString>("laterReports"); // its reports

    QTest::newRow("unchanged") << "Ann Ben Cal"
                               << "Ann Ben Cal"
                               << "ann ben cal"
                               << ""
                               << "";
    QTest::newRow("renamed at the same line") << "Ann Ben Cal"
                                              << "Ann Benjamin Cal"
                                              << "ann ben cal"
                                              << ""
                                              << "";
    QTest::newRow("reordered") << "Ann Ben Cal"
                               << "Cal Ann Ben"
                               << "cal ann ben"
                               << ""
                               << "";
    QTest::newRow("line inserted at the top") << "Ann Ben Cal"
                                              << "Dee Ann Ben Cal"
                                              << "- ann ben cal"
                                              << ""
                                              << "";
    QTest::newRow("line removed") << "Ann Ben Cal"
                                  << "Ann Cal"
                                  << "ann cal"
                                  << ""
                                  << "";
    // Students taken off the list stay in the file with their reports, out of sight, so a list
    // that is emptied for a moment and pasted again loses nothing.
    QTest::newRow("list cleared and pasted again") << "Ann Ben Cal"
                                                   << ""
                                                   << ""
                                                   << "Cal Ben Ann"
                                                   << "cal ben ann";
    QTest::newRow("removed student returns") << "Ann Ben Cal"
                                             << "Ann Cal"
                                             << "ann cal"
                                             << "Ann Ben Cal Dee"
                                             << "ann ben cal -";
    QTest::newRow("renamed and moved is new") << "Ann Ben Cal"
                                              << "Cal Ann Bob"
                                              << "cal ann -"
                                              << ""
                                              << "";
    // With a repeated name an earlier student can be matched once at most, and both Anns must
    // still find one. Both reports read "ann", so the row shows that neither is lost, not which is
    // which.
    QTest::newRow("same names keep their lines") << "Ann Ann Ben"
                                                 << "Ann Ann Ben"
                                                 << "ann ann ben"
                                                 << ""
                                                 << "";
}

void TestWorkbook::setStudentsKeepsReports() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, reports);
    QFETCH(QString, later);
    QFETCH(QString, laterReports);

    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    {
        auto cls = ClassFile::Create(path);
        cls->SetStudents(Roster(before));
        for (const ClassMember& s : cls->Students())
            cls->SaveDraft(s.id, QString::fromStdString(s.name).toLower().toStdString());
    }
    // Opens the class afresh for each list, so a further list starts from what the file holds and
    // not from anything kept in memory.
    const auto check = [&](const QString& list, const QString& expected) {
        auto cls = ClassFile::Open(path);
        cls->SetStudents(Roster(list));
        const auto students = cls->Students();
        QStringList names, texts;
        for (const ClassMember& s : students) {
            names << QString::fromStdString(s.name);
            const std::string text = cls->Report(s.id).text;
            texts << (text.empty() ? QString("-") : QString::fromStdString(text));
        }
        QCOMPARE(names, list.split(' ', Qt::SkipEmptyParts));
        QCOMPARE(texts, expected.split(' ', Qt::SkipEmptyParts));
        QCOMPARE(cls->Progress().total, static_cast<int>(students.size()));
        // The lists read whole come in line order too, however the table holds them.
        QStringList reportNames, reportTexts, overviewNames;
        for (const MemberReport& row : cls->Reports()) {
            reportNames << QString::fromStdString(row.student.name);
            reportTexts << (row.report.text.empty() ? QString("-")
                                                    : QString::fromStdString(row.report.text));
        }
        for (const MemberSummary& row : cls->Overview())
            overviewNames << QString::fromStdString(row.student.name);
        // A second, read-only opening while the first still holds the class, made just for the
        // list it fills; the returned object is destroyed at once.
        std::vector<ClassMember> opened;
        ClassFile::Open(path, true, &opened);
        QStringList openedNames;
        for (const ClassMember& s : opened)
            openedNames << QString::fromStdString(s.name);
        QCOMPARE(openedNames, names);
        QCOMPARE(reportNames, names);
        QCOMPARE(reportTexts, texts);
        QCOMPARE(overviewNames, names);
    };
    // A failing QCOMPARE returns from the lambda alone, so the test has to ask whether it failed
    // before going on to the next list.
    check(after, reports);
    if (QTest::currentTestFailed())
        return;
    if (!later.isEmpty())
        check(later, laterReports);
}

void TestWorkbook::statusFollowsText() {
    QTemporaryDir dir;
    auto cls = ClassFile::Create(Path(dir, "c.qclass"));
    cls->SetStudents(Roster("Ann"));
    const StudentId ann = cls->Students()[0].id;

    // SaveDraft returns whether it wrote. Empty text over a report not yet begun is no change, and
    // the time stays 0.
    QVERIFY(!cls->SaveDraft(ann, "", 10)); // nothing to save
    QCOMPARE(cls->Report(ann).changed, std::int64_t(0));
    QVERIFY(cls->SaveDraft(ann, "Ann has", 20));
    QCOMPARE(cls->Report(ann).status, ReportStatus::Draft);
    QVERIFY(!cls->SaveDraft(ann, "Ann has", 30)); // unchanged: no write, time kept
    QCOMPARE(cls->Report(ann).changed, std::int64_t(20));

    cls->MarkCopied(ann, "Ann has worked.", 40);
    QCOMPARE(cls->Report(ann).status, ReportStatus::Copied);
    QCOMPARE(cls->Report(ann).text, std::string("Ann has worked."));
    QCOMPARE(cls->Progress().copied, 1);
    // A late save of the copied text keeps it copied; an edit makes it a draft again.
    QVERIFY(!cls->SaveDraft(ann, "Ann has worked.", 50));
    QCOMPARE(cls->Report(ann).status, ReportStatus::Copied);
    QVERIFY(cls->SaveDraft(ann, "Ann has worked hard.", 60));
    QCOMPARE(cls->Report(ann).status, ReportStatus::Draft);
    QCOMPARE(cls->Progress().copied, 0);
    // Going back to exactly the copied text makes the report copied again, although it was saved
    // as a draft. The status follows from comparing the text with the copied one, not from which
    // method stored it.
    QVERIFY(cls->SaveDraft(ann, "Ann has worked.", 70));
    QCOMPARE(cls->Report(ann).status, ReportStatus::Copied);
    QCOMPARE(cls->Report(ann).words, std::int64_t(3));
    QVERIFY(cls->SaveDraft(ann, "", 80));
    QCOMPARE(cls->Report(ann).status, ReportStatus::NotStarted);
    QCOMPARE(cls->Report(ann).words, std::int64_t(0));
    QCOMPARE(cls->Report(ann).characters, std::int64_t(0));
    // An emptied report keeps the time of its last change, 80, unlike one that was never begun,
    // which has 0. Its copied version stays as well.
    QCOMPARE(cls->Report(ann).changed, std::int64_t(80));
    QCOMPARE(cls->CopiedVersions(ann).size(), std::size_t(1));
}

void TestWorkbook::copiedVersionsNewestFirst() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    {
        const auto [cls, s] = NewClass(path, "Ann Ben");
        cls->MarkCopied(s[0].id, "first", 100);
        // The times are out of order on purpose, and 300 occurs twice: the versions must be sorted
        // by time, and within one second the one stored later comes first.
        cls->MarkCopied(s[0].id, "third", 300);
        cls->MarkCopied(s[0].id, "second", 200);
        cls->MarkCopied(s[0].id, "third again, same second", 300);
        cls->MarkCopied(s[1].id, "Ben's", 150);
    }
    auto cls = ClassFile::Open(path);
    const auto versions = cls->CopiedVersions(cls->Students()[0].id);
    QStringList texts;
    QList<qint64> times;
    for (const CopiedVersion& v : versions) {
        texts << QString::fromStdString(v.text);
        times << v.copied;
    }
    QCOMPARE(texts, QStringList({"third again, same second", "third", "second", "first"}));
    QCOMPARE(times, QList<qint64>({300, 300, 200, 100}));
    QCOMPARE(cls->CopiedVersions(cls->Students()[1].id).size(), std::size_t(1));
}

void TestWorkbook::newestCopyOfEach() {
    QTemporaryDir dir;
    const auto [cls, s] = NewClass(Path(dir, "c.qclass"), "Ann Ben Cara Dev");
    cls->MarkCopied(s[2].id, "Cara's first", 100);
    cls->MarkCopied(s[2].id, "Cara's second", 200);
    cls->MarkCopied(s[0].id, "Ann's", 150);
    cls->SaveDraft(s[0].id, "Ann's, changed since", 160); // the copy is what was copied
    cls->SaveDraft(s[1].id, "Ben's draft", 170);          // never copied: not listed
    cls->MarkCopied(s[3].id, "Dev's", 180);
    // The capture gives the structured binding a new name as a reference, since a lambda could not
    // capture the binding itself before C++20.
    const auto listed = [&cls = cls] {
        QStringList out;
        for (const MemberReport& m : cls->CopiedReports())
            out << QString::fromStdString(m.student.name + ": " + m.report.text + " @" +
                                          std::to_string(m.report.changed) + " " +
                                          std::string(ReportStatusText(m.report.status)));
        return out;
    };
    // Ann's line shows the text and time of the copy, 150, not the draft saved at 160, and its
    // status is copied although her report is now a draft. Cara appears once, with the later of
    // her two copies.
    QCOMPARE(listed(), QStringList({"Ann: Ann's @150 copied", "Cara: Cara's second @200 copied",
                                    "Dev: Dev's @180 copied"}));
    // In line order, and a student taken out of the list is not listed.
    cls->SetStudents(Roster("Dev Ann Ben"));
    QCOMPARE(listed(), QStringList({"Dev: Dev's @180 copied", "Ann: Ann's @150 copied"}));
}

// The ways in which a file can be wrong. The table below names the refusal expected for each
// value, and the switch in the test builds the file, so a new value needs both.
enum class Damage {
    Text,
    ShortText,
    Empty,
    HalfCut,
    HeaderCut,
    PageZeroed,
    IndexDisagrees,
    IndexShort,
    CopiesPageZeroed,
    LogPageUnused,
    TableAdded,
    NewerVersion,
    OtherDb
};
Q_DECLARE_METATYPE(Damage)

void TestWorkbook::badFilesRefused_data() {
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<ClassFileError::Problem>("problem");
    // Holds the start of the expected description, not all of it, because the engine's integrity
    // check may add details after it.
    QTest::addColumn<QString>("reason");
    using P = ClassFileError::Problem;
    QTest::newRow("a text file") << Damage::Text << P::NotDatabase << "file is not a database";
    QTest::newRow("a short text file")
        << Damage::ShortText << P::NotDatabase << "file is not a database";
    // To SQLite an empty file is a valid database without tables, so this is refused as not being
    // a class and not as being no database.
    QTest::newRow("an empty file")
        << Damage::Empty << P::NotClassFile << "not a Quillon class file";
    QTest::newRow("cut in half") << Damage::HalfCut << P::Damaged
                                 << "database disk image is malformed";
    // Sixty bytes still begin with SQLite's signature but stop short of its 100-byte header, so
    // the file counts as a damaged database, unlike the text files.
    QTest::newRow("cut inside the header")
        << Damage::HeaderCut << P::Damaged << "database disk image is malformed";
    QTest::newRow("a page overwritten")
        << Damage::PageZeroed << P::Damaged << "database disk image is malformed";
    QTest::newRow("an index that disagrees with its table")
        << Damage::IndexDisagrees << P::Damaged
        << "database disk image is malformed (row 3 missing from index";
    QTest::newRow("an index short of an entry")
        << Damage::IndexShort << P::Damaged
        << "database disk image is malformed (row 4 missing from index copies_by_student)";
    QTest::newRow("a page of copied versions overwritten")
        << Damage::CopiesPageZeroed << P::Damaged << "database disk image is malformed";
    QTest::newRow("a page that belongs to nothing, on a write-ahead log")
        << Damage::LogPageUnused << P::Damaged
        << "database disk image is malformed (*** in database main ***\nPage 10 is never used";
    QTest::newRow("a table added")
        << Damage::TableAdded << P::Damaged
        << "database disk image is malformed (its tables are not those of a class file)";
    // The numbers are written out, so this row has to change whenever the class file version goes
    // up; the file itself is made with kClassFileVersion + 1.
    QTest::newRow("a newer schema") << Damage::NewerVersion << P::NewerVersion
                                    << "made by a newer Quillon (class file version 3; this "
                                       "Quillon reads up to 2)";
    // This database even has a table named students, so a familiar table name alone must not make
    // a file a class.
    QTest::newRow("another program's database")
        << Damage::OtherDb << P::NotClassFile << "not a Quillon class file";
}

void TestWorkbook::badFilesRefused() {
    QFETCH(Damage, damage);
    QFETCH(ClassFileError::Problem, problem);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const std::string path = Path(dir, "bad.qclass");
    const QString qpath = QString::fromStdString(path);
    switch (damage) {
    case Damage::Text:
        // Twenty copies of 28 bytes make 560, longer than a database header, so the file is
        // refused for its content and not for being short; the next case covers the short one.
        QVERIFY(WriteAll(qpath, QByteArray("Name,Gender\r\nHarry Jones,M\r\n").repeated(20)));
        break;
    case Damage::ShortText:
        QVERIFY(WriteAll(qpath, "Harry"));
        break;
    case Damage::Empty:
        QVERIFY(WriteAll(qpath, ""));
        break;
    case Damage::HalfCut:
    case Damage::HeaderCut:
    case Damage::PageZeroed: {
        MakeClass(path);
        QByteArray bytes = Bytes(path);
        // The page size is the big-endian number at byte 16 of the header; 1 stands for 65536.
        const int stored =
            static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
        // As an example, the bytes 0x10 and 0x00 give 16 << 8 = 4096. The casts to unsigned char
        // above keep a byte of 0x80 or more from turning negative before the shift.
        const int page = stored == 1 ? 65536 : stored;
        // With at least six pages the half cut loses whole pages, and the fifth page, which starts
        // at 4 * page, lies inside the file.
        QVERIFY(bytes.size() >= 6 * page);
        // The two cuts make the file shorter than its header says. The overwrite keeps the length
        // and spoils one page, so the size alone cannot give it away.
        if (damage == Damage::HalfCut)
            bytes.truncate(bytes.size() / 2);
        else if (damage == Damage::HeaderCut)
            bytes.truncate(60);
        else
            bytes.replace(4 * page, page, QByteArray(page, '\x55'));
        QVERIFY(WriteAll(qpath, bytes));
        break;
    }
    case Damage::IndexDisagrees: {
        // Students 1 to 3 at lines 0 to 2: the index entry (2, 3) is made to name row 9. The
        // file stays well formed; only a check of the index against its table sees it.
        MakeClass(path, 3);
        std::int64_t root = 0;
        {
            // Asks the database itself which page the index starts on. The scope closes the
            // connection before the file is read and rewritten as plain bytes.
            Database db(path, SQLITE_OPEN_READONLY);
            Statement st = db.Prepare(
                "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_students_1'");
            QVERIFY(st.Step());
            root = st.ColumnInt(0);
        }
        QByteArray bytes = Bytes(path);
        const int stored =
            static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
        const int page = stored == 1 ? 65536 : stored;
        const int at = bytes.indexOf(QByteArray("\x03\x01\x01\x02\x03"), (root - 1) * page);
        // The entry has to lie within the index's own page. This also stops the test if the
        // pattern was not found, before an unrelated byte is changed.
        QVERIFY(at > 0 && at < root * page);
        // The fifth byte of the pattern is the row number. One byte replaces another, so lengths
        // and offsets in the page still agree.
        bytes[at + 4] = 9;
        QVERIFY(WriteAll(qpath, bytes));
        break;
    }
    case Damage::IndexShort:
    case Damage::CopiesPageZeroed: {
        // Copied versions are read only when asked for, so only a check at opening sees
        // damage to them: their index one entry short (the index page of the same class
        // before its last copy), or their table's page gone.
        const auto makeCopies = [&](const std::string& at, int copies) {
            // Texts and times depend on the counter alone, so two files made this way go through
            // the same steps and differ by the last copies. The copies go to Ann, Ben, Cal and
            // then Ann again.
            auto cls = ClassFile::Create(at);
            cls->SetStudents(Roster("Ann Ben Cal"));
            const auto students = cls->Students();
            for (int i = 0; i < copies; ++i)
                cls->MarkCopied(students[i % 3].id, "copied " + std::to_string(i), 100 + i);
        };
        makeCopies(path, 4);
        const std::string shorter = Path(dir, "shorter");
        makeCopies(shorter, 3);
        std::int64_t root = 0;
        {
            Database db(path, SQLITE_OPEN_READONLY);
            Statement st = db.Prepare("SELECT rootpage FROM sqlite_schema WHERE name = ?");
            // One case needs the first page of the index and the other that of the table; the name
            // is the one difference between the two queries.
            st.Bind(1, damage == Damage::IndexShort ? "copies_by_student" : "copies");
            QVERIFY(st.Step());
            root = st.ColumnInt(0);
        }
        QByteArray bytes = Bytes(path);
        const int stored =
            static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
        const int page = stored == 1 ? 65536 : stored;
        const int at = static_cast<int>(root - 1) * page;
        // The page from the shorter class fits in because both files were laid out by the same
        // steps, so the index has the same place in each. The table then holds four copies and its
        // index three, hence the message about row 4.
        if (damage == Damage::IndexShort)
            bytes.replace(at, page, Bytes(shorter).mid(at, page));
        else
            bytes.replace(at, page, QByteArray(page, '\x55'));
        // The helper file has to go, because the end of the test expects the bad class to be alone
        // in its folder.
        QVERIFY(QFile::remove(QString::fromStdString(shorter)));
        QVERIFY(WriteAll(qpath, bytes));
        break;
    }
    case Damage::LogPageUnused: {
        // Switched to a write-ahead log by a tool, then a page added at the end that no table
        // holds, with the header's page count no longer vouched for (its check copy changed),
        // so that the engine counts pages by the file's size. Opening for writing would put
        // the file back to one file, rewriting its header: it must be refused before.
        {
            auto cls = ClassFile::Create(path);
            cls->SetStudents(Roster("Ann"));
        }
        {
            // When the last connection closes, SQLite writes the log back into the database and
            // removes it. The file is whole again but stays marked as using a write-ahead log, and
            // the next opener would go on with one.
            Database tool(path, SQLITE_OPEN_READWRITE);
            tool.Exec("PRAGMA journal_mode = WAL");
        }
        QByteArray bytes = Bytes(path);
        // Byte 18 of the header is 2 for a file on a write-ahead log and 1 otherwise, so this
        // makes sure the switch took effect.
        QCOMPARE(static_cast<int>(bytes[18]), 2);
        const int stored =
            static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
        const int page = stored == 1 ? 65536 : stored;
        // The count depends on the tables and indexes of a class, so a change to them alters it,
        // and with it the page number in the expected message: the page added below is the tenth.
        QCOMPARE(bytes.size(), 9 * page); // the first page and one for each table and index
        bytes.append(QByteArray(page, '\0'));
        // The check copy fills bytes 92 to 95 and has to equal the header's change counter.
        // Flipping its lowest bit is enough to make the two differ.
        bytes[95] = static_cast<char>(bytes[95] ^ 1);
        QVERIFY(WriteAll(qpath, bytes));
        break;
    }
    case Damage::TableAdded: {
        MakeClass(path, 3);
        Database db(path, SQLITE_OPEN_READWRITE);
        // The database stays perfectly well formed, so the engine finds nothing wrong with it;
        // just a comparison of its tables with those of a class file does.
        db.Exec("CREATE TABLE notes(text)");
        break;
    }
    case Damage::NewerVersion: {
        MakeClass(path, 3);
        Database db(path, SQLITE_OPEN_READWRITE);
        // user_version is a number SQLite keeps in the header for the application's own use; the
        // class file stores its version there.
        db.Exec(("PRAGMA user_version = " + std::to_string(kClassFileVersion + 1)).c_str());
        break;
    }
    case Damage::OtherDb: {
        Database db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec("CREATE TABLE students(name TEXT); INSERT INTO students VALUES('Harry')");
        break;
    }
    }
    // The cases keep their database objects in inner scopes, so all of them are closed by now and
    // the bytes are final.
    const QByteArray before = Bytes(path);

    // Read-only opening must refuse the same files for the same reason: showing half a class would
    // be no better than writing to it. The second pass also shows that the first left the file as
    // it found it.
    for (const bool readOnly : {false, true}) {
        try {
            auto cls = ClassFile::Open(path, readOnly);
            QFAIL(qPrintable(QString("opened; read-only: %1").arg(readOnly)));
        } catch (const ClassFileError& e) {
            QCOMPARE(e.What(), problem);
            QVERIFY2(QString::fromStdString(e.Description()).startsWith(reason), e.what());
            QCOMPARE(e.Path(), path);
            QVERIFY(QString(e.what()).contains(qpath));
        }
    }
    QCOMPARE(Bytes(path), before);
    QStringList beside = QDir(dir.path()).entryList(QDir::Files);
    // The engine keeps a log file's index and log beside it, empty, as a reader leaves them.
    if (damage == Damage::LogPageUnused) {
        QCOMPARE(Bytes(path + "-wal"), QByteArray());
        beside.removeAll("bad.qclass-wal");
        beside.removeAll("bad.qclass-shm");
    }
    // A refused opening leaves neither a lock file nor a journal behind.
    QCOMPARE(beside, QStringList({"bad.qclass"}));
}

namespace {

// Reads the version straight from the database, because opening the class for writing would bring
// it up first. The result is -1 if the query gives no row.
std::int64_t UserVersion(const std::string& path) {
    Database db(path, SQLITE_OPEN_READONLY);
    Statement st = db.Prepare("PRAGMA user_version");
    return st.Step() ? st.ColumnInt(0) : -1;
}

} // namespace

// A class written by the first version: read as it stands while read-only, brought up once,
// in one go, when first opened for writing, with every student, report, copied version, the
// bank and the place kept.
void TestWorkbook::migratesVersionOne() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "8C.qclass");
    QVERIFY(QFile::copy(QUILLON_TEST_DATA "/class_v1.qclass", QString::fromStdString(path)));
    // The copy takes over the permissions of the test data, which may be read-only, and then the
    // second opening could not write.
    QVERIFY(
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray before = Bytes(path);
    QCOMPARE(UserVersion(path), std::int64_t(1));

    // The same checks run on the old file opened read-only and on the file brought up, so both
    // ways of reading version 1 have to give the same class.
    const auto check = [](const ClassFile& cls, const std::vector<ClassMember>& opened) {
        const std::vector<std::pair<std::string, GenderLetter>> expected = {
            {"Amelia Hart", GenderLetter::Female},
            {"Ben Okafor", GenderLetter::Male},
            {"Kit Brown", GenderLetter::X},
            {"Ren\xC3\xA9"
             "e Dubois",
             GenderLetter::Female}};
        const auto students = cls.Students();
        QCOMPARE(students.size(), expected.size());
        QCOMPARE(opened.size(), expected.size());
        for (std::size_t i = 0; i < students.size(); ++i) {
            QCOMPARE(students[i].name, expected[i].first);
            QCOMPARE(students[i].gender, expected[i].second);
            QCOMPARE(opened[i].id, students[i].id);
            QCOMPARE(opened[i].record, students[i].record);
        }
        // The expected record has the full name split into its parts, Amelia and Hart, with no
        // preferred name and no school ID.
        QCOMPARE(students[0].record.forename, std::string("Amelia"));
        QCOMPARE(students[0].record.surname, std::string("Hart"));
        QVERIFY(students[0].record.preferred.empty() && students[0].record.schoolId.empty());
        const auto rows = cls.Reports();
        QCOMPARE(rows[0].report.text, std::string("Amelia has worked hard. She reads well."));
        QCOMPARE(rows[0].report.status, ReportStatus::Draft);
        QCOMPARE(rows[0].report.changed, std::int64_t(1750000200));
        QCOMPARE(rows[1].report.status, ReportStatus::Copied);
        QCOMPARE(rows[2].report.status, ReportStatus::NotStarted);
        QCOMPARE(rows[3].report.text, std::string("Ren\xC3\xA9"
                                                  "e \xC3\xA9"
                                                  "crit bien."));
        const auto copies = cls.CopiedVersions(students[1].id);
        QCOMPARE(copies.size(), std::size_t(2));
        QCOMPARE(copies[0].text, std::string("Ben is a delight to teach."));
        // The newest copy comes first, so index 1 is the older of Ben's two.
        QCOMPARE(copies[1].copied, std::int64_t(1750000300));
        QCOMPARE(cls.CopiedVersions(students[0].id).size(), std::size_t(1));
        QCOMPARE(cls.BankPath(), std::string("/home/teacher/banks/year8 science.txt"));
        QCOMPARE(cls.Current(), 3);
        QCOMPARE(cls.Progress().copied, 1);
        QCOMPARE(cls.Progress().total, 4);
        // Its reports were written with full names.
        QCOMPARE(cls.Properties().nameInReports, NameInReports::Full);
    };

    {
        std::vector<ClassMember> opened;
        auto cls = ClassFile::Open(path, true, &opened);
        // Asked for read-only, the class keeps version 1 and is read in its old form; the byte
        // comparison after the scope shows that nothing was converted on disk.
        QCOMPARE(cls->Version(), 1);
        check(*cls, opened);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(Bytes(path), before);

    {
        std::vector<ClassMember> opened;
        auto cls = ClassFile::Open(path, false, &opened);
        QVERIFY(!cls->ReadOnly());
        QCOMPARE(cls->Version(), kClassFileVersion);
        check(*cls, opened);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(cls->IntegrityCheck(), std::string("ok"));
        // The student kept out of sight comes back with her report.
        std::vector<ClassStudent> back;
        for (const ClassMember& m : cls->Students())
            back.push_back({m.name, m.gender, m.record});
        back.push_back({"Grace O'Neill", GenderLetter::Blank});
        cls->SetStudents(back);
        QCOMPARE(cls->Reports()[4].report.text, std::string("Grace tries hard."));
    }
    QCOMPARE(UserVersion(path), std::int64_t(kClassFileVersion));
    // Once: opened again, it is a class of this version, with the same content.
    const QByteArray migrated = Bytes(path);
    {
        std::vector<ClassMember> opened;
        auto cls = ClassFile::Open(path, false, &opened);
        // Four students and the one brought back above.
        QCOMPARE(opened.size(), std::size_t(5));
        QCOMPARE(cls->Properties().nameInReports, NameInReports::Full);
    }
    // Opening for writing a class already of this version writes nothing, so the conversion does
    // not run a second time.
    QCOMPARE(Bytes(path), migrated);
}

// An older class whose damage the opening walk does not see (free space inside a page) is
// refused before it is brought up, and left byte for byte as it was; written into, it was left
// unreadable.
void TestWorkbook::damagedOlderClassIsNotBroughtUp() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "8C.qclass");
    QVERIFY(QFile::copy(QUILLON_TEST_DATA "/class_v1_damaged_free_space.qclass",
                        QString::fromStdString(path)));
    QVERIFY(
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray before = Bytes(path);
    QCOMPARE(UserVersion(path), std::int64_t(1));
    try {
        // The damage has to be found before the first write. The error alone would not show that,
        // so the file's bytes are compared as well.
        ClassFile::Open(path);
        QFAIL("a damaged class was opened for writing");
    } catch (const ClassFileError& e) {
        QCOMPARE(e.What(), ClassFileError::Problem::Damaged);
    }
    QCOMPARE(Bytes(path), before);
}

// Each student's record and fields, and the class's properties, as written; a new class uses
// first names.
void TestWorkbook::recordsAndPropertiesKept() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    {
        auto cls = ClassFile::Create(path);
        // A new class returns the defaults of ClassProperties, so its properties can be read
        // before any were set.
        QCOMPARE(cls->Properties(), ClassProperties());
        QCOMPARE(cls->Properties().nameInReports, NameInReports::PreferredOrFirst);
        // Ben's full name and his record differ on purpose, Ben against Benjamin. Both are kept as
        // given, and the school ID is text, so its leading zeros survive.
        cls->SetStudents(
            {{"Ben Okafor",
              GenderLetter::Male,
              {"Benjamin", "Okafor", "Ben", "004212", {{"Reg group", "8C"}, {"Target", "7"}}}},
             {"Sam", GenderLetter::Blank}});
        cls->SetProperties(
            {"8C science", "Science", "Ms Rahman", "Summer 2026", NameInReports::Full});
    }
    std::vector<ClassMember> opened;
    auto cls = ClassFile::Open(path, false, &opened);
    const ClassProperties expected{"8C science", "Science", "Ms Rahman", "Summer 2026",
                                   NameInReports::Full};
    QCOMPARE(cls->Properties(), expected);
    const StudentRecord ben{
        "Benjamin", "Okafor", "Ben", "004212", {{"Reg group", "8C"}, {"Target", "7"}}};
    // The record comes back by three ways, from the opening check, from Students and from Reports,
    // and they must agree, down to the order of the extra fields.
    QCOMPARE(opened[0].record, ben);
    QCOMPARE(cls->Students()[0].record, ben);
    QCOMPARE(cls->Reports()[0].student.record, ben);
    // A name alone gives the record it can.
    QCOMPARE(opened[1].record.forename, std::string("Sam"));
    QVERIFY(opened[1].record.surname.empty() && opened[1].record.fields.empty());
    QCOMPARE(cls->IntegrityCheck(), std::string("ok"));
}

// A newer export of the class read into it: matched by ID, then by full name; a student with
// another ID is someone else, whatever the name.
void TestWorkbook::reimportMatches_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("keepsReport");
    QTest::newRow("same ID, renamed and moved") << "renamed" << true;
    QTest::newRow("no ID, same full name") << "no id" << true;
    // Name and line both match here, and the differing ID still overrules them. Otherwise one
    // child's report would pass to another of the same name.
    QTest::newRow("same name, another ID") << "other id" << false;
    // Unlike a bare list of names, where a new name at a leaver's line is a rename, a student with
    // an ID of their own takes nothing over from that line.
    QTest::newRow("new student at the leaver's line") << "new" << false;
}

void TestWorkbook::reimportMatches() {
    QFETCH(QString, change);
    QFETCH(bool, keepsReport);
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    auto cls = ClassFile::Create(path);
    const auto student = [](const char* name, const char* forename, const char* surname,
                            const char* id, const char* reg) {
        return ClassStudent{
            name, GenderLetter::Female, {forename, surname, "", id, {{"Reg", reg}}}};
    };
    cls->SetStudents({student("Amelia Hart", "Amelia", "Hart", "1", "8C"),
                      student("Chloe Nguyen", "Chloe", "Nguyen", "2", "8C")});
    const StudentId chloe = cls->Students()[1].id;
    QVERIFY(cls->SaveDraft(chloe, "Chloe reads widely.", 10));

    // Amelia keeps her ID while her Reg field goes from 8C to 9C, so every row also checks that a
    // match takes over the new record and not the old one.
    std::vector<ClassStudent> next = {student("Amelia Hart", "Amelia", "Hart", "1", "9C")};
    if (change == "renamed")
        next.insert(next.begin(), student("Chloe Smith", "Chloe", "Smith", "2", "9C"));
    else if (change == "no id")
        next.push_back(student("Chloe Nguyen", "Chloe", "Nguyen", "", "9C"));
    else if (change == "other id")
        next.push_back(student("Chloe Nguyen", "Chloe", "Nguyen", "3", "9C"));
    else
        next.push_back(student("Dan Price", "Dan", "Price", "4", "9C"));
    cls->SetStudents(next);

    const auto rows = cls->Reports();
    QCOMPARE(rows.size(), next.size());
    // The class must hold exactly the new list, in its order and with its records, whether or not
    // the students were matched.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].student.name, next[i].name);
        QCOMPARE(rows[i].student.record, next[i].record);
    }
    // Looks for the old id, not the name: keeping the report means that the same student entry is
    // still in the list.
    const auto kept = std::find_if(rows.begin(), rows.end(),
                                   [&](const MemberReport& r) { return r.student.id == chloe; });
    QCOMPARE(kept != rows.end(), keepsReport);
    if (keepsReport)
        QCOMPARE(kept->report.text, std::string("Chloe reads widely."));
    // Nobody else has her report.
    for (const MemberReport& r : rows)
        if (r.student.id != chloe)
            QCOMPARE(r.report.text, std::string());
}

// The class list's lines give the names used in reports: an unchanged line keeps the record,
// an edited one renames the student as the class names them.
void TestWorkbook::listedNamesAreNamesUsedInReports() {
    QTemporaryDir dir;
    auto cls = ClassFile::Create(Path(dir, "c.qclass"));
    const StudentRecord amelia{"Amelia", "Hart", "", "1", {{"Reg", "8C"}}};
    const StudentRecord ben{"Benjamin", "Okafor", "Ben", "2", {}};
    cls->SetStudents(
        {{"Amelia Hart", GenderLetter::Female, amelia}, {"Ben Okafor", GenderLetter::Male, ben}});
    const StudentId benId = cls->Students()[1].id;

    // Lines as the panel shows them, moved; Ben's given by his full name is still Ben.
    cls->SetListedStudents({{"Ben Okafor", GenderLetter::Male}, {"Amelia", GenderLetter::Female}});
    auto students = cls->Students();
    QCOMPARE(students[0].id, benId);
    QCOMPARE(students[0].record, ben);
    QCOMPARE(students[1].record, amelia);

    // Edited in place: the edit is the name she is to be called.
    cls->SetListedStudents({{"Ben", GenderLetter::Male}, {"Millie", GenderLetter::Female}});
    students = cls->Students();
    QCOMPARE(students[1].name, std::string("Amelia Hart"));
    QCOMPARE(students[1].record.preferred, std::string("Millie"));
    QCOMPARE(students[1].record.schoolId, std::string("1"));

    // A class using full names takes an edit as the full name.
    ClassProperties full;
    full.nameInReports = NameInReports::Full;
    cls->SetProperties(full);
    cls->SetListedStudents({{"Ben Okafor-Smith", GenderLetter::Male},
                            {"Amelia Hart", GenderLetter::Female},
                            {"Cat Lee", GenderLetter::Female}});
    students = cls->Students();
    QCOMPARE(students[0].id, benId);
    QCOMPARE(students[0].name, std::string("Ben Okafor-Smith"));
    QCOMPARE(students[0].record.surname, std::string("Okafor-Smith"));
    QCOMPARE(students[0].record.schoolId, std::string("2"));
    // Cat has no earlier student to match, so her record is made from the line itself, split at
    // the blank.
    QCOMPARE(students[2].record.forename, std::string("Cat"));
    QCOMPARE(students[2].record.surname, std::string("Lee"));
}

// Opening counts the progress on its way through the file, and the count is kept until the
// class changes, here or in another Quillon.
void TestWorkbook::progressFollowsEveryChange() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    {
        // The scope closes the class, so that the progress checked below comes from a fresh
        // opening and not from a count kept while writing.
        const auto [cls, s] = NewClass(path, "Ann Ben Cat Dan");
        cls->MarkCopied(s[0].id, "Ann.", 10);
        cls->MarkCopied(s[3].id, "Dan.", 10);
        cls->SaveDraft(s[1].id, "Ben", 10);
        // Dan leaves the list with his copied report, which no longer counts.
        cls->SetStudents(Roster("Ann Ben Cat"));
    }
    // Returns a bool, so that QVERIFY stands in the test itself: a failure ends the test and is
    // reported at the step that went wrong.
    const auto progressIs = [](const ClassFile& cls, int copied, int total) {
        const ClassProgress p = cls.Progress();
        return p.copied == copied && p.total == total;
    };
    std::vector<ClassMember> students;
    auto cls = ClassFile::Open(path, false, &students);
    // Ann is copied, Ben is a draft and Cat has nothing: one of three. Dan's copied report is
    // still in the file and must not be counted.
    QVERIFY(progressIs(*cls, 1, 3));

    cls->MarkCopied(students[1].id, "Ben.", 20);
    QVERIFY(progressIs(*cls, 2, 3));
    QVERIFY(cls->SaveDraft(students[0].id, "Ann has.", 30));
    QVERIFY(progressIs(*cls, 1, 3));
    cls->SetStudents(Roster("Ann Ben Cat Dan Eve"));
    // Ann became a draft again, so the copied ones are Ben and Dan, who returns with his report as
    // it was; Eve makes five.
    QVERIFY(progressIs(*cls, 2, 5));

    // A second Quillon's view of the class follows the first one's saves.
    auto reader = ClassFile::Open(path);
    QVERIFY(reader->ReadOnly());
    // The reader now holds a count of its own. The saves that follow come through another
    // connection, so it has to notice that the file changed instead of answering from what it
    // kept.
    QVERIFY(progressIs(*reader, 2, 5));
    cls->MarkCopied(students[2].id, "Cat.", 40);
    QVERIFY(progressIs(*reader, 3, 5));
    cls->SetStudents(Roster("Ann"));
    // Ann alone is left, and her report is a draft since her last edit.
    QVERIFY(progressIs(*reader, 0, 1));
}

void TestWorkbook::readOnlyWhenAsked() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    MakeClass(path, 3);
    const QByteArray before = Bytes(path);
    auto cls = ClassFile::Open(path, true);
    QVERIFY(cls->ReadOnly());
    QCOMPARE(cls->Cause(), ClassFile::ReadOnlyCause::Asked);
    QCOMPARE(cls->Students().size(), std::size_t(3));
    QCOMPARE(cls->Report(cls->Students()[1].id).text, std::string(1500, 'b'));
    // A method that changes the class belongs in this list, so that its refusal is checked with
    // the others. The ids inside are read when the change runs.
    const std::vector<std::function<void()>> changes = {
        [&] { cls->SaveDraft(cls->Students()[0].id, "new"); },
        [&] { cls->MarkCopied(cls->Students()[0].id, "new"); },
        [&] { cls->SetStudents(Roster("Ann")); },
        [&] { cls->SetBankPath("x"); },
        [&] { cls->SetCurrent(1); },
    };
    for (const auto& change : changes) {
        try {
            change();
            QFAIL("a read-only class was changed");
        } catch (const ClassFileError& e) {
            QCOMPARE(e.What(), ClassFileError::Problem::ReadOnly);
            QCOMPARE(e.Description(),
                     std::string("the class is open read-only (opened read-only)"));
            QCOMPARE(e.Path(), path);
        }
    }
    // The class is closed before the comparison, so anything written on closing would show too.
    cls.reset();
    QCOMPARE(Bytes(path), before);
}

void TestWorkbook::writeAheadLogPutBackToOneFile() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    MakeClass(path, 3);
    {
        Database tool(path, SQLITE_OPEN_READWRITE);
        tool.Exec("PRAGMA journal_mode = WAL");
    }
    {
        // The log mode is stored in the file and outlasts the tool that set it. Opening for
        // writing has to switch it back, or the newest saves could sit in a second file that is
        // left behind when the class is copied.
        auto cls = ClassFile::Open(path);
        QVERIFY(cls->SaveDraft(cls->Students()[0].id, "saved in the file itself"));
        // The class is still open here, so the listing would show a log and its index if there
        // were any.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList({"c.qclass", "c.qclass-lock"}));
    }
    Database check(path, SQLITE_OPEN_READONLY);
    Statement mode = check.Prepare("PRAGMA journal_mode");
    QVERIFY(mode.Step());
    // A new connection reports the mode stored in the file; "delete" is SQLite's ordinary rollback
    // journal.
    QCOMPARE(mode.ColumnText(0), std::string("delete"));
}

void TestWorkbook::readOnlyFileOrFolder_data() {
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("reason");
    // The modes are octal. With 0444 the file itself refuses writing while its folder is open to
    // all.
    QTest::newRow("file read-only") << 0444 << 0777 << "the file is read-only";
    // Here the file may be written by anyone, but a user other than the owner cannot add files to
    // the folder, which SQLite's journal and the class's lock both need.
    QTest::newRow("folder read-only") << 0666 << 0755 << "its folder is read-only";
}

void TestWorkbook::readOnlyFileOrFolder() {
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    MakeClass(path, 3);
    const QByteArray before = Bytes(path);
    // The permissions are taken away after the class has been made, since making it needs them.
    QVERIFY(::chmod(path.c_str(), static_cast<mode_t>(fileMode)) == 0);
    // A temporary folder starts out open to its owner alone, so its mode is set in both rows to
    // let the plain user in at all.
    QVERIFY(::chmod(dir.path().toLocal8Bit().constData(), static_cast<mode_t>(folderMode)) == 0);

    const QByteArray seen = RunAsPlainUser([&] { return DescribeReadOnlyOpen(path); });
    ::chmod(dir.path().toLocal8Bit().constData(), 0700);
    // The folder has its normal mode back by now, before any comparison can end the test, so the
    // folder can still be listed and removed. The expected text is that of DescribeReadOnlyOpen,
    // with the reason in it twice.
    QCOMPARE(seen, (reason + "|3|refused: the class is open read-only (" + reason +
                    "): " + QString::fromStdString(path))
                       .toUtf8());
    QCOMPARE(Bytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"c.qclass"}));
}

void TestWorkbook::inUseByAnotherOpener() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    MakeClass(path, 3);
    auto first = ClassFile::Open(path);
    QVERIFY(!first->ReadOnly());
    const QByteArray before = Bytes(path);

    // Both openers are in this one process, so the lock has to hold between two openings and not
    // merely between two processes.
    const std::string seen = DescribeReadOnlyOpen(path);
    QCOMPARE(seen, "in use by another Quillon|3|refused: the class is open read-only (in use by "
                   "another Quillon): " +
                       path);
    QCOMPARE(Bytes(path), before);

    // The second opener reads what the first writes.
    auto second = ClassFile::Open(path);
    QCOMPARE(second->Cause(), ClassFile::ReadOnlyCause::InUse);
    const StudentId id = first->Students()[0].id;
    QVERIFY(first->SaveDraft(id, "written by the first"));
    // The reader is already open when the first one saves, so it must read the file again rather
    // than answer from an older state.
    QCOMPARE(second->Report(id).text, std::string("written by the first"));

    // Once the first lets go, the next opener may write.
    second.reset();
    // The lock goes with the first object. The reader is closed as well, so that the third opening
    // finds the class free.
    first.reset();
    auto third = ClassFile::Open(path);
    QVERIFY(!third->ReadOnly());
    QVERIFY(third->SaveDraft(id, "written by the third"));
}

void TestWorkbook::inUseByAnotherProcessUntilItDies() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    MakeClass(path, 3);
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // The child tells with one letter whether it got the class for writing, then sleeps with
        // the class open until it is killed. Whatever goes wrong, it leaves by _exit and does not
        // run on into the parent's test.
        try {
            auto cls = ClassFile::Open(path);
            const char ready = cls->ReadOnly() ? 'r' : 'w';
            if (::write(fds[1], &ready, 1) != 1)
                ::_exit(1);
            ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(fds[1]);
    // The holder goes whatever the checks find.
    struct Reaper {
        // A failing check returns from the test at once. The destructor still ends the sleeping
        // child then, and collects it so that no dead process stays behind.
        pid_t pid;
        ~Reaper() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{child};
    char ready = 0;
    // Blocks until the child has opened the class, so the two openings cannot race. If the child
    // dies first, read returns 0 and the test fails instead of hanging, as the parent has closed
    // its own write end.
    QCOMPARE(::read(fds[0], &ready, 1), ssize_t(1));
    ::close(fds[0]);
    QCOMPARE(ready, 'w');

    {
        auto cls = ClassFile::Open(path);
        QCOMPARE(cls->Cause(), ClassFile::ReadOnlyCause::InUse);
        QCOMPARE(cls->ReadOnlyReason(), std::string("in use by another Quillon"));
    }
    // Killed, it leaves its lock file behind, but no lock.
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure it is gone, and its locks with it, before the class is
    // opened again.
    QCOMPARE(::waitpid(child, nullptr, 0), child);
    // The leftover file must not count as a lock by itself, or a crash would leave the class
    // read-only for good.
    QVERIFY(QFileInfo::exists(QString::fromStdString(path + "-lock")));
    auto cls = ClassFile::Open(path);
    QVERIFY(!cls->ReadOnly());
    QVERIFY(cls->SaveDraft(cls->Students()[0].id, "mine now"));
}

void TestWorkbook::lockedByAnotherProgram() {
    // A program that is not Quillon holds SQLite's own write lock: the open waits its time,
    // then says so with the engine's words.
    const test::ShortBusyWait shortWait;
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    MakeClass(path, 3);
    Database other(path, SQLITE_OPEN_READWRITE);
    // An exclusive transaction keeps readers out as well as writers, so opening cannot even read
    // the class. The update is left unfinished and rolled back at the end.
    other.Exec("BEGIN EXCLUSIVE; UPDATE reports SET text = 'half done'");
    const QByteArray before = Bytes(path);
    try {
        ClassFile::Open(path);
        QFAIL("opened a class another program is writing");
    } catch (const SqliteError& e) {
        // A busy file raises the engine's error and not a ClassFileError: nothing is wrong with
        // the class, and trying again later may succeed.
        QCOMPARE(e.PrimaryCode(), SQLITE_BUSY);
        QCOMPARE(e.Description(), std::string("database is locked"));
        QCOMPARE(e.Path(), path);
    }
    QCOMPARE(Bytes(path), before);
    other.Exec("ROLLBACK");
}

void TestWorkbook::killedWhileSavingLosesNothingCommitted() {
    QTemporaryDir dir;
    const std::string path = Path(dir, "c.qclass");
    constexpr int kStudents = 4;
    {
        auto cls = ClassFile::Create(path);
        cls->SetStudents(Roster("Ann Ben Cal Dee"));
    }
    // Texts of several sizes, some spilling over a page.
    const auto textOf = [](int round, std::uint32_t i) {
        // The text follows entirely from the round and the save number, so the parent can work out
        // what the child wrote without being sent it. Save 12 ends in 712 dots and save 15 in
        // 6000.
        const std::string head = "round " + std::to_string(round) + " save " + std::to_string(i);
        return head + std::string(i % 5 == 0 ? 6000 : 700 + i % 300, '.');
    };
    std::random_device device;
    const unsigned seed = device();
    // The seed is printed so that the random choices of a failing run can be repeated; the timing
    // of the child still varies.
    qInfo("seed %u", seed);
    std::mt19937 rng(seed);
    std::vector<std::string> expected(kStudents); // each student's text as last verified

    for (int round = 0; round < 12; ++round) {
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            try {
                // The child opens the class after the fork, because an SQLite connection must not
                // be carried across one.
                auto cls = ClassFile::Open(path);
                const auto students = cls->Students();
                for (std::uint32_t i = 1;; ++i) {
                    const StudentId id = students[i % kStudents].id;
                    // Now and then the text is stored as a copy, which also adds a copied version,
                    // so the kill can fall into that kind of save too.
                    if (i % 7 == 0)
                        cls->MarkCopied(id, textOf(round, i));
                    else
                        cls->SaveDraft(id, textOf(round, i));
                    // Told only once the save has returned, that is committed.
                    if (::write(fds[1], &i, sizeof i) != sizeof i)
                        ::_exit(3);
                }
            } catch (...) {
                ::_exit(2);
            }
        }
        ::close(fds[1]);
        // Kill at a moment spread over a whole save: after a few saves, a random part of
        // the time a save has taken so far on this disk.
        const std::uint32_t killAfter = std::uniform_int_distribution<std::uint32_t>(3, 60)(rng);
        std::uint32_t last = 0;
        // The first number is waited for before the clock starts, so the time the child took to
        // open the class does not count as saving time.
        QVERIFY(::read(fds[0], &last, sizeof last) == sizeof last);
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t first = last;
        // Reads on until enough saves are reported, or stops early if the child ended and closed
        // the pipe.
        while (last < killAfter && ::read(fds[0], &last, sizeof last) == sizeof last) {
        }
        // With killAfter 21 and first 1, twenty saves in 100000 microseconds give 5000 each, and
        // the pause below is drawn from 0 to 7500. The max keeps the divisor from being 0.
        const auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count() /
                             std::max<std::int64_t>(1, last - first);
        ::usleep(static_cast<useconds_t>(
            std::uniform_int_distribution<std::int64_t>(0, perSave * 3 / 2)(rng)));
        ::kill(child, SIGKILL);
        std::uint32_t next = 0;
        // Saves finished while the parent slept are still waiting in the pipe. They are read after
        // the kill, so that last is truly the newest save reported.
        while (::read(fds[0], &next, sizeof next) == sizeof next)
            last = next;
        ::close(fds[0]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child that ended by itself had an error or a failed write, and the round would then
        // say nothing about being killed in the middle of a save.
        QVERIFY2(WIFSIGNALED(status), "the saving child ended before it was killed");

        // This opening meets whatever the kill left behind. SQLite undoes an unfinished
        // transaction from its journal before anything is read.
        auto cls = ClassFile::Open(path);
        QVERIFY(!cls->ReadOnly());
        QCOMPARE(cls->IntegrityCheck(), std::string("ok"));
        const auto students = cls->Students();
        QCOMPARE(students.size(), std::size_t(kStudents));
        for (int s = 0; s < kStudents; ++s) {
            // The newest reported save of this student, or the one under way at the kill.
            std::uint32_t reported = 0;
            for (std::uint32_t i = 1; i <= last; ++i)
                if (static_cast<int>(i % kStudents) == s)
                    reported = i;
            const std::string committed = reported ? textOf(round, reported) : expected[s];
            // Save last + 1 may have been committed just before its number could be sent, so its
            // student may hold either text, complete in both cases. The other students have no
            // such choice.
            const std::uint32_t underWay = last + 1;
            const std::string text = cls->Report(students[s].id).text;
            QVERIFY2(text == committed || (static_cast<int>(underWay % kStudents) == s &&
                                           text == textOf(round, underWay)),
                     qPrintable(QString("round %1, student %2: %3 after save %4")
                                    .arg(round)
                                    .arg(s)
                                    .arg(QString::fromStdString(text.substr(0, 20)))
                                    .arg(last)));
            // Keeps what was really found, which may be the unreported save, as the starting point
            // for students not reached in the next round.
            expected[s] = text;
        }
    }
}

void TestWorkbook::classListLine_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("readGender");
    QTest::newRow("male") << "Harry Jones" << 'm' << "Harry Jones, m"
                          << static_cast<int>(Gender::Male);
    QTest::newRow("female") << "Maria Camila" << 'f' << "Maria Camila, f"
                            << static_cast<int>(Gender::Female);
    // The letter is written to the line but read back as no gender, so x does not survive the way
    // through the class list.
    QTest::newRow("x reads as no gender")
        << "Sam" << 'x' << "Sam, x" << static_cast<int>(Gender::None);
    QTest::newRow("blank") << "Alex" << '\0' << "Alex" << static_cast<int>(Gender::None);
    // The comma separates the name from the gender, so one inside the name becomes a blank. With
    // the blank already there, two stand between Jones and Harry.
    QTest::newRow("comma in the name")
        << "Jones, Harry" << 'm' << "Jones  Harry, m" << static_cast<int>(Gender::Male);
}

void TestWorkbook::classListLine() {
    QFETCH(QString, name);
    QFETCH(char, letter);
    QFETCH(QString, line);
    QFETCH(int, readGender);
    // The enum's values are the letters themselves, with the NUL character for blank, so a plain
    // char column can stand for it in the table.
    const ClassStudent student{name.toStdString(), static_cast<GenderLetter>(letter)};
    const std::string written = ClassListLine(student);
    QCOMPARE(QString::fromStdString(written), line);
    // The class list panel reads the line back as the same student.
    const auto read = ReadClassLine(written);
    // Stops the test before the result is dereferenced if the line could not be read.
    QVERIFY(read);
    QCOMPARE(static_cast<int>(read->gender), readGender);
    // All letters come back as they were except X, which returns as blank.
    QCOMPARE(ToGenderLetter(read->gender), static_cast<GenderLetter>(letter) == GenderLetter::X
                                               ? GenderLetter::Blank
                                               : student.gender);
}

void TestWorkbook::draftRoundTrip_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<char>("letter");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("usual") << QByteArray("Harry Jones") << 'm'
                           << QByteArray("Harry has worked hard. He listens.");
    QTest::newRow("empty") << QByteArray() << '\0' << QByteArray();
    // The text contains a line that reads like the record's closing mark. Fields are read by their
    // length, so it stays part of the text.
    QTest::newRow("line breaks and a line reading end")
        << QByteArray("Maria\nCamila") << 'f' << QByteArray("One.\r\nend\n\nTwo.\n");
    // The text begins like a field's header and both values hold NUL or broken UTF-8, so nothing
    // in the content may be taken for structure or end a value early. The lengths are given
    // because of the NULs.
    QTest::newRow("any bytes") << QByteArray("\xC3\xA9\x00\xFF", 4) << 'x'
                               << QByteArray("text 99\n\x00\x1A", 10);
    QTest::newRow("long") << QByteArray("Sam") << 'f' << QByteArray(200000, 'w');
}

void TestWorkbook::draftRoundTrip() {
    QFETCH(QByteArray, name);
    QFETCH(char, letter);
    QFETCH(QByteArray, text);
    const DraftRecord draft{name.toStdString(), static_cast<GenderLetter>(letter),
                            text.toStdString()};
    const std::string bytes = SerialiseDraft(draft);
    const auto read = ParseDraft(bytes);
    QVERIFY(read);
    QVERIFY(*read == draft);
    // A field a later version adds is passed over.
    std::string later = bytes;
    // A field is its key and length, a line end, that many bytes and another line end; "Y7.qclass"
    // has 9. The length is what lets a reader skip a field it does not know.
    later.insert(later.find("name "), "class 9\nY7.qclass\n");
    const auto readLater = ParseDraft(later);
    QVERIFY(readLater);
    QVERIFY(*readLater == draft);
}

void TestWorkbook::draftRefusesDamage_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a draft") << QByteArray("Harry Jones\nm\nHarry has\n");
    QTest::newRow("no version") << QByteArray("Quillon draft \nend\n");
    // The length reaches past the end of the record, so the reader has to compare it with the
    // bytes left before taking them.
    QTest::newRow("length too long") << QByteArray("Quillon draft 1\nname 50\nHarry\nend\n");
    // Two bytes take "Ha", and the next one is r where the line end must come. A wrong length is
    // noticed there instead of cutting the name short.
    QTest::newRow("length too short") << QByteArray("Quillon draft 1\nname 2\nHarry\nend\n");
    QTest::newRow("length not a number") << QByteArray("Quillon draft 1\nname five\nHarry\nend\n");
    // Read as an unsigned number, a negative length would turn into a huge one, so the sign itself
    // has to be refused.
    QTest::newRow("negative length") << QByteArray("Quillon draft 1\nname -5\nHarry\nend\n");
    QTest::newRow("unknown gender") << QByteArray("Quillon draft 1\ngender 1\nq\nend\n");
    // The field is complete, and just the closing line tells that the writing was finished, so
    // without it the record counts as cut off.
    QTest::newRow("no end") << QByteArray("Quillon draft 1\nname 5\nHarry\n");
}

void TestWorkbook::draftRefusesDamage() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!ParseDraft(bytes.toStdString()));
}

void TestWorkbook::draftFile() {
    QTemporaryDir dir;
    // The two folders in the path do not exist yet, so reading must answer with nothing and
    // writing has to create them.
    const std::string path = Path(dir, "data/quillon/draft");
    QVERIFY(!ReadDraft(path));
    DiscardDraft(path); // nothing there: no error

    const DraftRecord draft{"Harry Jones", GenderLetter::Male, "Harry has worked hard."};
    WriteDraft(path, draft);
    QVERIFY(ReadDraft(path) == draft);
    const DraftRecord next{"Harry Jones", GenderLetter::Male, "Harry has worked hard. He"};
    WriteDraft(path, next);
    QVERIFY(ReadDraft(path) == next);
    // After two writes the draft stands alone, so no temporary file from replacing it is left
    // over.
    QCOMPARE(QDir(dir.filePath("data/quillon")).entryList(QDir::Files), QStringList({"draft"}));

    // Every cut-off copy of the record is refused rather than offered back half-read.
    const std::string bytes = SerialiseDraft(next);
    // The lengths run from nothing up to one byte short, so even a record lacking just its last
    // line end is refused.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        QVERIFY2(!ParseDraft(std::string_view(bytes).substr(0, n)), qPrintable(QString::number(n)));

    DiscardDraft(path);
    QVERIFY(!ReadDraft(path));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(path)));
}

QTEST_APPLESS_MAIN(TestWorkbook)
#include "test_workbook.moc"
