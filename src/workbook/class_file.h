// A class file (*.qclass): one SQLite database holding a class's students in order with the
// school's record of each, each student's report with its copied versions, the class's
// properties and the comment bank used.
//
// Safety: the file keeps SQLite's rollback journal with synchronous=FULL, and every change is
// one short transaction, so a kill or a power cut at any moment leaves the last committed
// report whole and the file readable; between commits the database file alone holds
// everything (no write-ahead log beside it), so it can be copied and carried as one file.
//
// One writer: while a Quillon has a class open for writing it holds a lock on "<file>-lock"
// (see FileLock); a second Quillon opening the class gets it read-only and is told why.
#pragma once

#include "workbook/file_lock.h"
#include "workbook/sqlite_db.h"
#include "workbook/student.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

// The schema this Quillon writes and the newest it reads (PRAGMA user_version). A file of an
// older version is brought up to this one when it is first opened for writing; read-only, it
// is read as it stands.
inline constexpr int kClassFileVersion = 2;

// A class file that cannot be created or opened, or a change refused; the description says
// why ("file is not a database", "in use by another Quillon"...), the path which file.
class ClassFileError : public IoError {
  public:
    enum class Problem {
        Exists,       // Create on a path that is taken
        NotDatabase,  // not an SQLite database at all
        NotClassFile, // a database, but not one of ours
        Damaged,      // truncated or corrupt
        NewerVersion, // written by a newer Quillon
        ReadOnly,     // a change asked of a class open read-only
        Engine,       // any other failure, with SQLite's message
    };

    ClassFileError(Problem problem, std::string description, std::string path)
        : IoError(std::move(description), std::move(path)), problem_(problem) {}

    Problem What() const { return problem_; }

  private:
    Problem problem_;
};

enum class ReportStatus { NotStarted, Draft, Copied };

// "not started", "draft" or "copied".
std::string_view ReportStatusText(ReportStatus status);

using StudentId = std::int64_t;

struct ClassMember {
    StudentId id = 0;
    int position = 0; // the line of the class list, from 0
    std::string name; // the full name
    GenderLetter gender = GenderLetter::Blank;
    StudentRecord record{};
};

// The class as a whole, as Class Properties shows it.
struct ClassProperties {
    std::string className; // "" for the file's name
    std::string subject;
    std::string teacher;
    std::string term; // a term or a date, as the teacher writes it
    NameInReports nameInReports = NameInReports::PreferredOrFirst;

    bool operator==(const ClassProperties& o) const {
        return className == o.className && subject == o.subject && teacher == o.teacher &&
               term == o.term && nameInReports == o.nameInReports;
    }
};

struct SavedReport {
    std::string text;
    ReportStatus status = ReportStatus::NotStarted;
    std::int64_t changed = 0; // Unix seconds; 0 when never saved
    // Counted as the report box counts them, when the text was saved, so that listing and
    // exporting a class need not count every report again.
    std::int64_t words = 0;
    std::int64_t characters = 0;
};

// A student with their report, as the class overview and the export list them.
struct MemberReport {
    ClassMember student;
    SavedReport report;
};

// A report without its text: what the class list and its overview show.
struct ReportSummary {
    ReportStatus status = ReportStatus::NotStarted;
    std::int64_t changed = 0;
    std::int64_t words = 0;
    std::int64_t characters = 0;
};

struct MemberSummary {
    ClassMember student;
    ReportSummary report;
};

struct CopiedVersion {
    std::string text;
    std::int64_t copied = 0; // Unix seconds
};

struct ClassProgress {
    int copied = 0;
    int total = 0;
};

// A student as the file holds them, for matching a new class list against: the line they are
// on, or none for a student kept out of sight.
struct StoredStudent {
    std::string name;
    std::optional<std::int64_t> position;
    std::string schoolId;  // "" for none
    std::string otherName; // another name a list may give them by ("" for none)
};

inline constexpr std::size_t kNewStudent = static_cast<std::size_t>(-1);

// Which stored student each student of a new class list is, keeping their report: the same
// school ID, then an unchanged name (the one on the same line first, else the earliest
// stored), then, for the rest, the student whose line is unchanged (a renamed student). Two
// students with different IDs are never the same. kNewStudent for a student the file does not
// hold. Stored students come in the order of the list, those out of sight last.
std::vector<std::size_t> MatchStudents(const std::vector<StoredStudent>& stored,
                                       const std::vector<ClassStudent>& students);

// One thread at a time may use a ClassFile (any thread, handed over between uses).
class ClassFile {
  public:
    // Why a class asked for writing was opened read-only.
    enum class ReadOnlyCause {
        None,           // open for writing
        Asked,          // the caller asked for read-only
        FileReadOnly,   // the file may not be written
        FolderReadOnly, // its folder may not be written (SQLite needs its journal there)
        InUse,          // another Quillon has it open for writing
    };

    // How long a read or a change waits for another program's lock on the file before it fails.
    static constexpr int kBusyWaitMs = 2000;
    // For the classes opened from now on. Tests that hold a lock on purpose shorten it, so that
    // each failing save does not cost them the program's two seconds.
    static void SetBusyWait(int milliseconds);

    // Creates a new empty class; a path that already exists is refused and left alone.
    static std::unique_ptr<ClassFile> Create(const std::string& path);

    // Opens a class, checking that it is a sound class file this Quillon can read; nothing is
    // written to a file that fails a check. A class that cannot be written, or that another
    // Quillon has open, is opened read-only: see ReadOnly() and ReadOnlyReason().
    //
    // The check reads the header, the exact tables and every page of every table and index,
    // each page's cells checked against its bounds, and holds the students' index against
    // their table; only when something disagrees does it run the engine's full check, for its
    // finding. IntegrityCheck() runs the full check on demand. The check reads the students:
    // when students is given, it receives them, as Students() would.
    static std::unique_ptr<ClassFile> Open(const std::string& path, bool readOnly = false,
                                           std::vector<ClassMember>* students = nullptr);

    ~ClassFile();

    const std::string& Path() const { return path_; }
    bool ReadOnly() const { return cause_ != ReadOnlyCause::None; }
    ReadOnlyCause Cause() const { return cause_; }
    // "" when open for writing, else e.g. "in use by another Quillon".
    std::string ReadOnlyReason() const;

    // The class list's students in order, with their records as given (a student given with
    // neither forename nor surname has them from the name, as RecordOfListedName makes them). Each
    // keeps their report when their school ID is unchanged, else their full name (wherever the line
    // moved), or, failing that, when their line's position is unchanged (a renamed student). A
    // student left out of the list is kept out of sight with their report, and comes back with it
    // when they return.
    void SetStudents(const std::vector<ClassStudent>& students);
    // The same from the class list panel's lines, whose names are the names used in reports: a
    // line matches a student by that name or their full name, and keeps their record; a renamed
    // student takes the line's name as their preferred name (as their full name when the class
    // uses full names). A student new to the class has RecordOfListedName's record.
    void SetListedStudents(const std::vector<ClassStudent>& lines);
    std::vector<ClassMember> Students() const;
    // Every student in order with their report, in one read.
    std::vector<MemberReport> Reports() const;
    // The same without the texts, which opening a class does not need: a report is loaded
    // when its student is.
    std::vector<MemberSummary> Overview() const;

    // Saves the latest text. Its status follows the text: empty is not started, equal to the
    // newest copied version is copied, anything else a draft. Saving the text already saved
    // writes nothing and returns false.
    bool SaveDraft(StudentId student, std::string_view text, std::int64_t now = std::time(nullptr));
    // Records a copied version and marks the report copied.
    void MarkCopied(StudentId student, std::string_view text,
                    std::int64_t now = std::time(nullptr));
    SavedReport Report(StudentId student) const;
    // Newest first.
    std::vector<CopiedVersion> CopiedVersions(StudentId student) const;
    // Every student in the list who has a copied version, in line order, with the newest one
    // (its text, and when it was copied as the change) whatever the report holds now.
    std::vector<MemberReport> CopiedReports() const;
    ClassProgress Progress() const;

    // A class from before properties were kept uses full names in reports.
    ClassProperties Properties() const;
    void SetProperties(const ClassProperties& properties);
    // The file's schema version: kClassFileVersion, or an older one kept while read-only.
    int Version() const { return version_; }

    void SetBankPath(std::string_view path);
    std::string BankPath() const;
    // The position of the student last worked on; 0 when none was set.
    void SetCurrent(int position);
    int Current() const;

    // Reads made while the object lives share one lock and see one state of the file:
    //     { auto reading = cls.Reading(); students = cls.Students(); at = cls.Current(); }
    // Each read alone takes the lock and looks at the file afresh.
    [[nodiscard]] ReadTransaction Reading() const;

    // The engine's full check, every index against its table and every page accounted for:
    // "ok", or its first finding.
    std::string IntegrityCheck() const;

  private:
    ClassFile(std::string path, std::unique_ptr<Database> db, FileLock lock, ReadOnlyCause cause);

    // An older class's tables brought up to this version, in one transaction.
    void Migrate();
    // Each student's record, read once for all of them; from the name in a file that keeps none.
    template <typename Row, typename Member>
    void AttachRecords(std::vector<Row>& rows, Member member) const;
    // Each student at their line; a record is written only where it differs from before's.
    void WriteStudents(const std::vector<ClassStudent>& students, const std::vector<StudentId>& ids,
                       const std::unordered_map<StudentId, StudentRecord>& before);
    void RequireWritable() const;
    void RequireStudent(StudentId student) const;
    // Writes the report's row with its counts, inside the caller's transaction.
    void WriteReport(StudentId student, std::string_view text, ReportStatus status,
                     std::int64_t now);
    std::string Meta(std::string_view key) const;
    void SetMeta(std::string_view key, std::string_view value);

    // The progress last counted and the state of the file it was counted on: the file's data
    // version, which other connections' saves change, and the rows this connection changed.
    // Opening counts it on the way, so the window asks no second read of every report.
    struct CountedProgress {
        ClassProgress progress;
        std::int64_t dataVersion;
        std::int64_t ownChanges;
    };

    std::string path_;
    std::unique_ptr<Database> db_;
    FileLock lock_;
    ReadOnlyCause cause_;
    int version_ = kClassFileVersion;
    mutable std::optional<CountedProgress> counted_;
};

} // namespace quillon
