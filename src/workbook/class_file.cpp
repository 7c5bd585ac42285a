#include "workbook/class_file.h"

#include "common/file_io.h"
#include "compose/report.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quillon {

namespace {

namespace fs = std::filesystem;

// "Qcls": marks the database as a class file for us and for tools such as file(1).
constexpr std::int64_t kApplicationId = 0x51636C73;

// How long a statement waits for a reader of another Quillon to finish (SetBusyWait). Atomic, as
// classes may be opened on any thread.
std::atomic<int> busyWaitMs{ClassFile::kBusyWaitMs};

// The first version's tables; every later version adds to them, so that an older file is
// brought up by adding the tables it lacks, and its own keep the engine's record of them.
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE meta(
    key TEXT PRIMARY KEY NOT NULL,
    value NOT NULL
) WITHOUT ROWID;
CREATE TABLE students(
    id INTEGER PRIMARY KEY,
    position INTEGER UNIQUE,
    name TEXT NOT NULL,
    gender TEXT NOT NULL CHECK (gender IN ('', 'm', 'f', 'x'))
);
CREATE TABLE reports(
    student_id INTEGER PRIMARY KEY REFERENCES students(id) ON DELETE CASCADE,
    text TEXT NOT NULL,
    status TEXT NOT NULL CHECK (status IN ('not started', 'draft', 'copied')),
    changed INTEGER NOT NULL,
    words INTEGER NOT NULL CHECK (words >= 0),
    characters INTEGER NOT NULL CHECK (characters >= 0)
);
CREATE TABLE copies(
    id INTEGER PRIMARY KEY,
    student_id INTEGER NOT NULL REFERENCES students(id) ON DELETE CASCADE,
    text TEXT NOT NULL,
    copied INTEGER NOT NULL
);
CREATE INDEX copies_by_student ON copies(student_id, copied, id);
)sql";

// Version 2: the school's record of each student, and the import's other columns by name.
constexpr const char* kSchemaV2 = R"sql(
CREATE TABLE student_records(
    student_id INTEGER PRIMARY KEY REFERENCES students(id) ON DELETE CASCADE,
    forename TEXT NOT NULL,
    surname TEXT NOT NULL,
    preferred TEXT NOT NULL,
    school_id TEXT NOT NULL
);
CREATE TABLE student_fields(
    student_id INTEGER NOT NULL REFERENCES students(id) ON DELETE CASCADE,
    place INTEGER NOT NULL CHECK (place >= 0),
    name TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (student_id, place)
) WITHOUT ROWID;
)sql";

// A class is used by one thread at a time, so its connection goes without the engine's own
// lock around every call, which reading a class would otherwise take thousands of times.
constexpr int kOneThread = SQLITE_OPEN_NOMUTEX;

constexpr const char* kBankPathKey = "bank_path";
constexpr const char* kCurrentKey = "current";
constexpr const char* kClassNameKey = "class_name";
constexpr const char* kSubjectKey = "subject";
constexpr const char* kTeacherKey = "teacher";
constexpr const char* kTermKey = "term";
constexpr const char* kNameInReportsKey = "name_in_reports";

bool CanWrite(const std::string& path) {
#ifdef _WIN32
    return _waccess(fs::u8path(path).c_str(), 2) == 0;
#else
    return ::access(path.c_str(), W_OK) == 0;
#endif
}

std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::u8path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.u8string();
}

std::string LockPathOf(const std::string& path) {
    return path + "-lock";
}

// A file class files never share a path with, created only when the path is free.
void CreateEmptyFile(const std::string& path) {
#ifdef _WIN32
    std::FILE* f = _wfopen(fs::u8path(path).c_str(), L"wbx");
#else
    std::FILE* f = std::fopen(path.c_str(), "wbx");
#endif
    if (!f) {
        const int err = errno;
        if (err == EEXIST)
            throw ClassFileError(ClassFileError::Problem::Exists, std::strerror(err), path);
        throw IoError::FromErrno(err, path);
    }
    std::fclose(f);
}

// A class file is data; nothing in it may run code or change other files.
void Harden(Database& db) {
    sqlite3* h = db.Handle();
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
    sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
    db.SetBusyTimeout(busyWaitMs.load());
    // cell_size_check: every page is checked against its bounds as it is read, so a damaged
    // page is refused rather than read past.
    db.Exec("PRAGMA cell_size_check = ON");
}

// Every commit reaches the disk before it returns. Set outside a transaction, and after the
// checks, which it would otherwise make read the tables once more on their own.
void FlushEveryCommit(Database& db) {
    db.Exec("PRAGMA synchronous = FULL");
}

// The schema as the engine records it: each table and index with its CREATE statement.
using SchemaRows = std::vector<std::array<std::string, 4>>;

SchemaRows ReadSchema(Database& db) {
    SchemaRows rows;
    Statement st = db.Prepare("SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema "
                              "ORDER BY name");
    while (st.Step())
        rows.push_back({st.ColumnText(0), st.ColumnText(1), st.ColumnText(2), st.ColumnText(3)});
    return rows;
}

void CreateTables(Database& db, int version) {
    db.Exec(kSchemaV1);
    if (version >= 2)
        db.Exec(kSchemaV2);
}

// What this Quillon writes, and wrote at each version before, recorded by the engine itself in
// a database in memory.
const SchemaRows& ExpectedSchema(int version) {
    static const std::array<SchemaRows, kClassFileVersion> rows = [] {
        std::array<SchemaRows, kClassFileVersion> all;
        for (int v = 1; v <= kClassFileVersion; ++v) {
            Database db(":memory:",
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
            CreateTables(db, v);
            all[static_cast<std::size_t>(v - 1)] = ReadSchema(db);
        }
        return all;
    }();
    return rows[static_cast<std::size_t>(std::clamp(version, 1, kClassFileVersion) - 1)];
}

using RecordsById = std::unordered_map<StudentId, StudentRecord>;

// Every record and field, each table read straight through.
RecordsById ReadRecords(Database& db) {
    RecordsById records;
    {
        Statement st = db.Prepare(
            "SELECT student_id, forename, surname, preferred, school_id FROM student_records");
        while (st.Step())
            records[st.ColumnInt(0)] = {
                st.ColumnText(1), st.ColumnText(2), st.ColumnText(3), st.ColumnText(4), {}};
    }
    Statement st =
        db.Prepare("SELECT student_id, name, value FROM student_fields ORDER BY student_id, place");
    while (st.Step())
        records[st.ColumnInt(0)].fields.emplace_back(st.ColumnText(1), st.ColumnText(2));
    return records;
}

// Each member's record and fields, read in the records' own order (their students' ids) and
// paired with the members by id, with no table of records built on the way: opening a class
// reads them for every student. A member with no record gets one made from the name. With no
// members, the tables are still read through (walking their pages).
void ReadRecordsInto(Database& db, std::vector<ClassMember*>& members) {
    std::sort(members.begin(), members.end(),
              [](const ClassMember* a, const ClassMember* b) { return a->id < b->id; });
    const auto find = [&](StudentId id, std::size_t& from) -> ClassMember* {
        while (from < members.size() && members[from]->id < id)
            ++from;
        return from < members.size() && members[from]->id == id ? members[from] : nullptr;
    };
    std::vector<bool> found(members.size(), false);
    {
        Statement st = db.Prepare("SELECT student_id, forename, surname, preferred, school_id "
                                  "FROM student_records ORDER BY student_id");
        std::size_t at = 0;
        while (st.Step()) {
            ClassMember* m = find(st.ColumnInt(0), at);
            if (!m)
                continue;
            m->record.forename = st.ColumnText(1);
            m->record.surname = st.ColumnText(2);
            m->record.preferred = st.ColumnText(3);
            m->record.schoolId = st.ColumnText(4);
            m->record.fields.clear();
            found[at] = true;
        }
    }
    for (std::size_t i = 0; i < members.size(); ++i)
        if (!found[i])
            members[i]->record = RecordOfName(members[i]->name);
    Statement st = db.Prepare(
        "SELECT student_id, name, value FROM student_fields ORDER BY student_id, place");
    std::size_t at = 0;
    while (st.Step())
        if (ClassMember* m = find(st.ColumnInt(0), at))
            m->record.fields.emplace_back(st.ColumnText(1), st.ColumnText(2));
}

std::int64_t PragmaNumber(Database& db, const char* sql) {
    Statement st = db.Prepare(sql);
    return st.Step() ? st.ColumnInt(0) : 0;
}

int ClampToInt(std::int64_t value) {
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

GenderLetter LetterFromText(std::string_view text) {
    return ParseGenderLetter(text).value_or(GenderLetter::Blank);
}

std::string Malformed(std::string_view finding) {
    return std::string(sqlite3_errstr(SQLITE_CORRUPT)) + " (" + std::string(finding) + ")";
}

// The students' index (position, then id) as the table holds it and as the index holds it;
// a student without a line has no position and comes first, as in the index.
using IndexEntries = std::vector<std::pair<std::optional<std::int64_t>, StudentId>>;

std::optional<std::int64_t> PositionOf(const Statement& st, int column) {
    return st.ColumnIsNull(column) ? std::nullopt
                                   : std::optional<std::int64_t>(st.ColumnInt(column));
}

// Walks every page of every table and index (each page checked as it is loaded), compares
// the number of entries of the copied versions' index with their table's rows, and the
// students' index, which keeps each line to one student, entry for entry with theirs.
// "" when all agree, else what does not. Read on the way: the students with a line, in line
// order, and the class's progress.
std::string CheckStructure(Database& db, int version, std::vector<ClassMember>* students,
                           ClassProgress& progress) {
    Statement counts = db.Prepare("SELECT (SELECT count(*) FROM meta), "
                                  "(SELECT count(*) FROM copies NOT INDEXED), "
                                  "(SELECT count(*) FROM copies INDEXED BY copies_by_student), "
                                  "(SELECT count(*) FROM students)");
    if (!counts.Step())
        return "no counts";
    // Each student is read once and moved no more.
    if (students)
        students->reserve(static_cast<std::size_t>(std::max<std::int64_t>(counts.ColumnInt(3), 0)));
    if (counts.ColumnInt(1) != counts.ColumnInt(2))
        return "wrong # of entries in index copies_by_student";

    // The reports' walk names the copied ones, in the order of their students' ids, which
    // counts the progress with no second look at the reports.
    std::vector<StudentId> copied;
    {
        Statement st = db.Prepare("SELECT student_id FROM reports WHERE status = 'copied'");
        while (st.Step())
            copied.push_back(st.ColumnInt(0));
    }

    // Reading each whole walks their pages too.
    IndexEntries table;
    {
        Statement st = db.Prepare("SELECT position, id, name, gender FROM students NOT INDEXED");
        while (st.Step()) {
            table.emplace_back(PositionOf(st, 0), st.ColumnInt(1));
            if (students && table.back().first)
                students->push_back({st.ColumnInt(1), ClampToInt(*table.back().first),
                                     st.ColumnText(2), LetterFromText(st.ColumnView(3))});
        }
    }
    progress = ClassProgress();
    if (!std::is_sorted(copied.begin(), copied.end()))
        std::sort(copied.begin(), copied.end());
    for (const auto& [position, id] : table) {
        if (!position)
            continue;
        ++progress.total;
        if (std::binary_search(copied.begin(), copied.end(), id))
            ++progress.copied;
    }
    if (!std::is_sorted(table.begin(), table.end()))
        std::sort(table.begin(), table.end());
    IndexEntries index;
    index.reserve(table.size());
    {
        Statement st = db.Prepare("SELECT position, id FROM students INDEXED BY "
                                  "sqlite_autoindex_students_1 ORDER BY position, id");
        while (st.Step())
            index.emplace_back(PositionOf(st, 0), st.ColumnInt(1));
    }
    if (table != index)
        return "index sqlite_autoindex_students_1 disagrees with its table";
    if (students) {
        const auto byPosition = [](const ClassMember& a, const ClassMember& b) {
            return a.position < b.position;
        };
        if (!std::is_sorted(students->begin(), students->end(), byPosition))
            std::sort(students->begin(), students->end(), byPosition);
    }
    // The records' tables have no index of their own; reading them walks their pages.
    std::vector<ClassMember*> members;
    if (students) {
        members.reserve(students->size());
        for (ClassMember& member : *students)
            members.push_back(&member);
    }
    if (version >= 2)
        ReadRecordsInto(db, members);
    else
        for (ClassMember* member : members)
            member->record = RecordOfName(member->name);
    return "";
}

struct CheckedClass {
    int version = kClassFileVersion;
    bool writeAheadLog = false;
    // Counted on the way, with the state of the file it was counted on.
    ClassProgress progress;
    std::int64_t dataVersion = 0;
};

// Reads the header and the whole structure, so that a damaged or foreign file is refused
// before anything is read from it or written to it.
CheckedClass CheckClassFile(Database& db, const std::string& path,
                            std::vector<ClassMember>* students) {
    using Problem = ClassFileError::Problem;
    try {
        Harden(db);
        // One read transaction for every check: each statement alone would take the lock
        // and look at the file afresh.
        ReadTransaction reading(db);
        // A header field first: the first statement takes the lock, and this one, unlike the
        // rest, needs no tables to be prepared, which would read them under a lock of their own.
        const std::int64_t applicationId = PragmaNumber(db, "PRAGMA application_id");
        const std::int64_t version = PragmaNumber(db, "PRAGMA user_version");
        // The tables before the header is judged: reading them is what finds a file cut short
        // inside its header.
        const SchemaRows schema = ReadSchema(db);
        if (applicationId != kApplicationId || version < 1)
            throw ClassFileError(Problem::NotClassFile, "not a Quillon class file", path);
        if (version > kClassFileVersion)
            throw ClassFileError(Problem::NewerVersion,
                                 "made by a newer Quillon (class file version " +
                                     std::to_string(version) + "; this Quillon reads up to " +
                                     std::to_string(kClassFileVersion) + ")",
                                 path);
        // Tables altered by hand or by damage would turn every query below into a guess.
        if (schema != ExpectedSchema(static_cast<int>(version)))
            throw ClassFileError(Problem::Damaged,
                                 Malformed("its tables are not those of a class file"), path);
        // The engine's full check costs as much again as reading the whole class, so it runs
        // only to name what the walk found.
        CheckedClass checked;
        checked.version = static_cast<int>(version);
        const std::string disagreement =
            CheckStructure(db, checked.version, students, checked.progress);
        checked.dataVersion = PragmaNumber(db, "PRAGMA data_version");
        // Asked inside the reading: alone, it would look at the file once more.
        {
            Statement mode = db.Prepare("PRAGMA journal_mode");
            checked.writeAheadLog = mode.Step() && mode.ColumnView(0) == "wal";
        }
        // A file on a write-ahead log is rewritten as soon as it opens (put back to one
        // file), and a rewrite also settles what the walk does not see, such as pages that
        // belong to nothing: such a file, which only a tool makes, gets the full check first.
        if (!disagreement.empty() || checked.writeAheadLog) {
            Statement check = db.Prepare("PRAGMA integrity_check(1)");
            const std::string finding = check.Step() ? check.ColumnText(0) : std::string();
            if (!disagreement.empty() || finding != "ok")
                throw ClassFileError(
                    Problem::Damaged,
                    Malformed(finding.empty() || finding == "ok" ? disagreement : finding), path);
        }
        return checked;
    } catch (const SqliteError& e) {
        if (e.PrimaryCode() == SQLITE_NOTADB)
            throw ClassFileError(Problem::NotDatabase, e.Description(), path);
        if (e.PrimaryCode() == SQLITE_CORRUPT)
            throw ClassFileError(Problem::Damaged, e.Description(), path);
        throw;
    }
}

ReportStatus StatusFromText(std::string_view text) {
    if (text == "draft")
        return ReportStatus::Draft;
    if (text == "copied")
        return ReportStatus::Copied;
    return ReportStatus::NotStarted;
}

// The columns text, status, changed, words, characters from first on.
constexpr const char* kReportColumns = "r.text, r.status, r.changed, r.words, r.characters";

SavedReport ReadReport(const Statement& st, int first) {
    SavedReport report;
    report.text = st.ColumnText(first);
    report.status = StatusFromText(st.ColumnView(first + 1));
    report.changed = st.ColumnInt(first + 2);
    report.words = st.ColumnInt(first + 3);
    report.characters = st.ColumnInt(first + 4);
    return report;
}

std::int64_t Count(std::size_t n) {
    return static_cast<std::int64_t>(n);
}

} // namespace

std::string_view ReportStatusText(ReportStatus status) {
    switch (status) {
    case ReportStatus::Draft:
        return "draft";
    case ReportStatus::Copied:
        return "copied";
    case ReportStatus::NotStarted:
        break;
    }
    return "not started";
}

ClassFile::ClassFile(std::string path, std::unique_ptr<Database> db, FileLock lock,
                     ReadOnlyCause cause)
    : path_(std::move(path)), db_(std::move(db)), lock_(std::move(lock)), cause_(cause) {}

void ClassFile::SetBusyWait(int milliseconds) {
    busyWaitMs.store(milliseconds);
}

ClassFile::~ClassFile() {
    // The connection goes before the lock, so the next holder never meets it.
    db_.reset();
    lock_.Release();
}

std::unique_ptr<ClassFile> ClassFile::Create(const std::string& path) {
    CreateEmptyFile(path);
    try {
        FileLock lock;
        if (lock.Acquire(LockPathOf(path)) == FileLock::Outcome::Failed)
            throw IoError::FromErrno(lock.Error(), LockPathOf(path));
        auto db = std::make_unique<Database>(path, SQLITE_OPEN_READWRITE | kOneThread);
        Harden(*db);
        FlushEveryCommit(*db);
        // Large pages: a class is read whole when it opens, and each page is a read from
        // disk; a save rewrites a few of them, which costs little beside its flush.
        db->Exec("PRAGMA page_size = 65536");
        Transaction transaction(*db);
        CreateTables(*db, kClassFileVersion);
        db->Exec(("PRAGMA application_id = " + std::to_string(kApplicationId) +
                  "; PRAGMA user_version = " + std::to_string(kClassFileVersion) + ";")
                     .c_str());
        {
            Statement st = db->Prepare("INSERT INTO meta(key, value) VALUES(?, ?)");
            st.Bind(1, std::string_view(kNameInReportsKey))
                .Bind(2, NameInReportsText(NameInReports::PreferredOrFirst));
            st.Run();
        }
        transaction.Commit();
        return std::unique_ptr<ClassFile>(
            new ClassFile(path, std::move(db), std::move(lock), ReadOnlyCause::None));
    } catch (...) {
        std::error_code ec;
        fs::remove(fs::u8path(path), ec);
        fs::remove(fs::u8path(path + "-journal"), ec);
        throw;
    }
}

std::unique_ptr<ClassFile> ClassFile::Open(const std::string& path, bool readOnly,
                                           std::vector<ClassMember>* students) {
    if (!FileExists(path))
        throw IoError::FromErrno(ENOENT, path);

    ReadOnlyCause cause = readOnly ? ReadOnlyCause::Asked : ReadOnlyCause::None;
    if (cause == ReadOnlyCause::None && !CanWrite(path))
        cause = ReadOnlyCause::FileReadOnly;
    // SQLite writes its journal beside the file.
    if (cause == ReadOnlyCause::None && !IsFolderWritable(FolderOf(path)))
        cause = ReadOnlyCause::FolderReadOnly;

    FileLock lock;
    if (cause == ReadOnlyCause::None) {
        switch (lock.Acquire(LockPathOf(path))) {
        case FileLock::Outcome::Held:
            break;
        case FileLock::Outcome::InUse:
            cause = ReadOnlyCause::InUse;
            break;
        case FileLock::Outcome::Failed:
            if (lock.Error() != EACCES && lock.Error() != EROFS && lock.Error() != EPERM)
                throw IoError::FromErrno(lock.Error(), LockPathOf(path));
            cause = ReadOnlyCause::FolderReadOnly;
            break;
        }
    }

    auto db = std::make_unique<Database>(
        path,
        (cause == ReadOnlyCause::None ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | kOneThread);
    if (students)
        students->clear();
    const CheckedClass checked = CheckClassFile(*db, path, students);
    FlushEveryCommit(*db);
    // A tool may have switched the file to a write-ahead log, which keeps the latest saves in
    // a second file beside it; a sound class file is put back to one file before any save.
    if (checked.writeAheadLog && cause == ReadOnlyCause::None)
        db->Exec("PRAGMA journal_mode = DELETE");
    std::unique_ptr<ClassFile> file(new ClassFile(path, std::move(db), std::move(lock), cause));
    file->version_ = checked.version;
    if (file->version_ < kClassFileVersion && cause == ReadOnlyCause::None) {
        // Bringing the file up writes to it: the engine's full check comes first, so that
        // damage the walk does not see (free space inside a page, say) is never written into.
        const std::string finding = file->IntegrityCheck();
        if (finding != "ok")
            throw ClassFileError(ClassFileError::Problem::Damaged, Malformed(finding), path);
        try {
            file->Migrate();
        } catch (const SqliteError& e) {
            throw ClassFileError(
                ClassFileError::Problem::Engine,
                "cannot bring it up to this Quillon's version (" + e.Description() + ")", path);
        }
    }
    file->counted_ = {checked.progress, checked.dataVersion, file->db_->TotalChanges()};
    return file;
}

void ClassFile::Migrate() {
    // All or nothing: a kill or a full disk on the way leaves the file as it was.
    Transaction transaction(*db_);
    if (version_ < 2) {
        db_->Exec(kSchemaV2);
        Statement read = db_->Prepare("SELECT id, name FROM students");
        Statement insert = db_->Prepare("INSERT INTO student_records(student_id, forename, "
                                        "surname, preferred, school_id) VALUES(?, ?, ?, '', '')");
        while (read.Step()) {
            const StudentRecord record = RecordOfName(read.ColumnView(1));
            insert.Reset();
            insert.Bind(1, read.ColumnInt(0)).Bind(2, record.forename).Bind(3, record.surname);
            insert.Run();
        }
        // Its reports were written with the full name, and go on so until the teacher says.
        SetMeta(kNameInReportsKey, NameInReportsText(NameInReports::Full));
    }
    db_->Exec(("PRAGMA user_version = " + std::to_string(kClassFileVersion)).c_str());
    transaction.Commit();
    version_ = kClassFileVersion;
}

std::string ClassFile::ReadOnlyReason() const {
    switch (cause_) {
    case ReadOnlyCause::None:
        return "";
    case ReadOnlyCause::Asked:
        return "opened read-only";
    case ReadOnlyCause::FileReadOnly:
        return "the file is read-only";
    case ReadOnlyCause::FolderReadOnly:
        return "its folder is read-only";
    case ReadOnlyCause::InUse:
        return "in use by another Quillon";
    }
    return "";
}

void ClassFile::RequireWritable() const {
    if (ReadOnly())
        throw ClassFileError(ClassFileError::Problem::ReadOnly,
                             "the class is open read-only (" + ReadOnlyReason() + ")", path_);
}

void ClassFile::RequireStudent(StudentId student) const {
    Statement st = db_->Prepare("SELECT 1 FROM students WHERE id = ?");
    st.Bind(1, student);
    if (!st.Step())
        throw ClassFileError(ClassFileError::Problem::Engine,
                             "no student " + std::to_string(student) + " in the class", path_);
}

std::vector<std::size_t> MatchStudents(const std::vector<StoredStudent>& stored,
                                       const std::vector<ClassStudent>& students) {
    std::unordered_multimap<std::string_view, std::size_t> byName;
    std::unordered_map<std::string_view, std::size_t> byId;
    std::unordered_map<std::int64_t, std::size_t> byPosition;
    for (std::size_t i = stored.size(); i-- > 0;) {
        byName.emplace(stored[i].name, i);
        if (!stored[i].otherName.empty() && stored[i].otherName != stored[i].name)
            byName.emplace(stored[i].otherName, i);
        if (!stored[i].schoolId.empty())
            byId[stored[i].schoolId] = i;
        if (stored[i].position)
            byPosition.emplace(*stored[i].position, i);
    }
    std::vector<bool> taken(stored.size(), false);
    std::vector<std::size_t> match(students.size(), kNewStudent);
    const auto take = [&](std::size_t i, std::size_t s) {
        taken[s] = true;
        match[i] = s;
    };
    // Students with an ID each have their own.
    const auto mayBe = [&](std::size_t i, std::size_t s) {
        return !taken[s] && (stored[s].schoolId.empty() || students[i].record.schoolId.empty());
    };
    const auto named = [&](std::size_t i, std::size_t s) {
        return stored[s].name == students[i].name ||
               (!stored[s].otherName.empty() && stored[s].otherName == students[i].name);
    };
    for (std::size_t i = 0; i < students.size(); ++i) {
        const std::string& id = students[i].record.schoolId;
        if (id.empty())
            continue;
        const auto same = byId.find(id);
        if (same != byId.end() && !taken[same->second])
            take(i, same->second);
    }
    // Unchanged names next, preferring the student at the same line.
    for (std::size_t i = 0; i < students.size(); ++i) {
        if (match[i] != kNewStudent)
            continue;
        const auto atLine = byPosition.find(static_cast<std::int64_t>(i));
        if (atLine != byPosition.end() && mayBe(i, atLine->second) && named(i, atLine->second)) {
            take(i, atLine->second);
            continue;
        }
        auto [first, last] = byName.equal_range(students[i].name);
        std::size_t best = stored.size();
        for (auto it = first; it != last; ++it)
            if (mayBe(i, it->second) && it->second < best)
                best = it->second;
        if (best < stored.size())
            take(i, best);
    }
    // Then renamed students: a line whose position is unchanged.
    for (std::size_t i = 0; i < students.size(); ++i) {
        if (match[i] != kNewStudent)
            continue;
        const auto atLine = byPosition.find(static_cast<std::int64_t>(i));
        if (atLine != byPosition.end() && mayBe(i, atLine->second))
            take(i, atLine->second);
    }
    return match;
}

namespace {

// A student as the file holds them, for a new list to be matched against: in the list's
// order, those out of sight last; record null for a student with none.
struct StoredRow {
    StudentId id = 0;
    std::optional<std::int64_t> position;
    std::string name;
    const StudentRecord* record = nullptr;
};

std::vector<StoredRow> ReadStoredRows(Database& db, const RecordsById& records) {
    std::vector<StoredRow> rows;
    Statement st = db.Prepare("SELECT id, position, name FROM students "
                              "ORDER BY position IS NULL, position, id");
    while (st.Step()) {
        StoredRow& row = rows.emplace_back();
        row.id = st.ColumnInt(0);
        row.position = PositionOf(st, 1);
        row.name = st.ColumnText(2);
        const auto record = records.find(row.id);
        if (record != records.end())
            row.record = &record->second;
    }
    return rows;
}

} // namespace

void ClassFile::SetStudents(const std::vector<ClassStudent>& students) {
    RequireWritable();
    Transaction transaction(*db_);
    std::vector<StoredStudent> stored;
    std::vector<StudentId> storedIds;
    const RecordsById records = ReadRecords(*db_);
    for (const StoredRow& row : ReadStoredRows(*db_, records)) {
        storedIds.push_back(row.id);
        stored.push_back(
            {row.name, row.position, row.record ? row.record->schoolId : std::string(), ""});
    }
    const std::vector<std::size_t> match = MatchStudents(stored, students);
    std::vector<StudentId> ids(students.size(), 0);
    for (std::size_t i = 0; i < students.size(); ++i)
        if (match[i] != kNewStudent)
            ids[i] = storedIds[match[i]];
    std::vector<ClassStudent> written = students;
    for (ClassStudent& student : written) {
        if (student.record.forename.empty() && student.record.surname.empty()) {
            const StudentRecord named = RecordOfListedName(student.name);
            student.record.forename = named.forename;
            student.record.surname = named.surname;
            if (student.record.preferred.empty())
                student.record.preferred = named.preferred;
        }
    }
    WriteStudents(written, ids, records);
    transaction.Commit();
}

void ClassFile::SetListedStudents(const std::vector<ClassStudent>& lines) {
    RequireWritable();
    Transaction transaction(*db_);
    const NameInReports use = Properties().nameInReports;
    std::vector<StoredStudent> stored;
    std::vector<StudentId> storedIds;
    std::vector<ClassStudent> storedStudents;
    const RecordsById records = ReadRecords(*db_);
    for (const StoredRow& row : ReadStoredRows(*db_, records)) {
        storedIds.push_back(row.id);
        ClassStudent& student = storedStudents.emplace_back();
        student.name = row.name;
        student.record = row.record ? *row.record : RecordOfName(student.name);
        stored.push_back({NameUsedInReports(student.name, student.record, use), row.position,
                          std::string(), student.name});
    }
    const std::vector<std::size_t> match = MatchStudents(stored, lines);
    std::vector<StudentId> ids(lines.size(), 0);
    std::vector<ClassStudent> written;
    written.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ClassStudent& line = lines[i];
        if (match[i] == kNewStudent) {
            written.push_back({line.name, line.gender, RecordOfListedName(line.name)});
            continue;
        }
        ids[i] = storedIds[match[i]];
        ClassStudent student = storedStudents[match[i]];
        student.gender = line.gender;
        if (line.name != stored[match[i]].name && line.name != student.name) {
            if (use == NameInReports::PreferredOrFirst) {
                student.record.preferred = line.name;
            } else {
                const StudentRecord named = RecordOfName(line.name);
                student.name = line.name;
                student.record.forename = named.forename;
                student.record.surname = named.surname;
            }
        }
        written.push_back(std::move(student));
    }
    WriteStudents(written, ids, records);
    transaction.Commit();
}

void ClassFile::WriteStudents(const std::vector<ClassStudent>& students,
                              const std::vector<StudentId>& ids, const RecordsById& before) {
    db_->Exec("UPDATE students SET position = NULL WHERE position IS NOT NULL");
    Statement update =
        db_->Prepare("UPDATE students SET position = ?, name = ?, gender = ? WHERE id = ?");
    Statement insert = db_->Prepare("INSERT INTO students(position, name, gender) VALUES(?, ?, ?)");
    Statement record = db_->Prepare(
        "INSERT OR REPLACE INTO student_records(student_id, forename, surname, preferred, "
        "school_id) VALUES(?, ?, ?, ?, ?)");
    Statement dropFields = db_->Prepare("DELETE FROM student_fields WHERE student_id = ?");
    Statement field = db_->Prepare(
        "INSERT INTO student_fields(student_id, place, name, value) VALUES(?, ?, ?, ?)");
    for (std::size_t i = 0; i < students.size(); ++i) {
        const auto position = static_cast<std::int64_t>(i);
        const bool stored = ids[i] != 0;
        Statement& st = stored ? update : insert;
        st.Reset();
        st.Bind(1, position)
            .Bind(2, students[i].name)
            .Bind(3, GenderLetterText(students[i].gender));
        if (stored)
            st.Bind(4, ids[i]);
        st.Run();
        const StudentId id = stored ? ids[i] : db_->LastInsertRowId();
        const StudentRecord& r = students[i].record;
        const auto was = stored ? before.find(id) : before.end();
        if (was != before.end() && was->second == r)
            continue;
        record.Reset();
        record.Bind(1, id)
            .Bind(2, r.forename)
            .Bind(3, r.surname)
            .Bind(4, r.preferred)
            .Bind(5, r.schoolId);
        record.Run();
        if (was != before.end() && was->second.fields == r.fields)
            continue;
        dropFields.Reset();
        dropFields.Bind(1, id);
        dropFields.Run();
        for (std::size_t f = 0; f < r.fields.size(); ++f) {
            field.Reset();
            field.Bind(1, id)
                .Bind(2, static_cast<std::int64_t>(f))
                .Bind(3, r.fields[f].first)
                .Bind(4, r.fields[f].second);
            field.Run();
        }
    }
}

namespace {

// Every student with a line, with their report's columns from the sixth on (NULL for a student
// with no report), in the order of the table: the callers sort them into line order, which
// costs less than reading the students in that order through their index, one look-up each.
std::string MembersQuery(const std::string& reportColumns) {
    return "SELECT s.id, s.position, s.name, s.gender, r.student_id, " + reportColumns +
           " FROM students s NOT INDEXED LEFT JOIN reports r ON r.student_id = s.id "
           "WHERE s.position IS NOT NULL";
}

ClassMember ReadMember(const Statement& st) {
    return {st.ColumnInt(0), ClampToInt(st.ColumnInt(1)), st.ColumnText(2),
            LetterFromText(st.ColumnView(3))};
}

template <typename Row> void SortByPosition(std::vector<Row>& rows) {
    const auto byPosition = [](const Row& a, const Row& b) {
        return a.student.position < b.student.position;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), byPosition))
        std::sort(rows.begin(), rows.end(), byPosition);
}

} // namespace

template <typename Row, typename Member>
void ClassFile::AttachRecords(std::vector<Row>& rows, Member member) const {
    std::vector<ClassMember*> members;
    members.reserve(rows.size());
    for (Row& row : rows)
        members.push_back(&member(row));
    if (version_ >= 2)
        ReadRecordsInto(*db_, members);
    else
        for (ClassMember* m : members)
            m->record = RecordOfName(m->name);
}

std::vector<ClassMember> ClassFile::Students() const {
    // Read straight through and sorted here, as the lists below are.
    std::vector<ClassMember> members;
    Statement st = db_->Prepare("SELECT id, position, name, gender FROM students NOT INDEXED "
                                "WHERE position IS NOT NULL");
    while (st.Step())
        members.push_back(ReadMember(st));
    const auto byPosition = [](const ClassMember& a, const ClassMember& b) {
        return a.position < b.position;
    };
    if (!std::is_sorted(members.begin(), members.end(), byPosition))
        std::sort(members.begin(), members.end(), byPosition);
    AttachRecords(members, [](ClassMember& m) -> ClassMember& { return m; });
    return members;
}

std::vector<MemberReport> ClassFile::Reports() const {
    std::vector<MemberReport> rows;
    Statement st = db_->Prepare(MembersQuery(kReportColumns));
    while (st.Step()) {
        MemberReport& row = rows.emplace_back();
        row.student = ReadMember(st);
        if (!st.ColumnIsNull(4))
            row.report = ReadReport(st, 5);
    }
    SortByPosition(rows);
    AttachRecords(rows, [](MemberReport& r) -> ClassMember& { return r.student; });
    return rows;
}

std::vector<MemberSummary> ClassFile::Overview() const {
    std::vector<MemberSummary> rows;
    Statement st = db_->Prepare(MembersQuery("r.status, r.changed, r.words, r.characters"));
    while (st.Step()) {
        MemberSummary& row = rows.emplace_back();
        row.student = ReadMember(st);
        if (!st.ColumnIsNull(4)) {
            row.report.status = StatusFromText(st.ColumnView(5));
            row.report.changed = st.ColumnInt(6);
            row.report.words = st.ColumnInt(7);
            row.report.characters = st.ColumnInt(8);
        }
    }
    SortByPosition(rows);
    return rows;
}

bool ClassFile::SaveDraft(StudentId student, std::string_view text, std::int64_t now) {
    RequireWritable();
    Transaction transaction(*db_);
    RequireStudent(student);
    {
        Statement saved = db_->Prepare("SELECT text FROM reports WHERE student_id = ?");
        saved.Bind(1, student);
        const bool any = saved.Step();
        if (any ? saved.ColumnView(0) == text : text.empty())
            return false; // the transaction rolls back having written nothing
    }
    ReportStatus status = ReportStatus::Draft;
    if (text.empty()) {
        status = ReportStatus::NotStarted;
    } else {
        Statement newest = db_->Prepare("SELECT text FROM copies WHERE student_id = ? "
                                        "ORDER BY copied DESC, id DESC LIMIT 1");
        newest.Bind(1, student);
        if (newest.Step() && newest.ColumnView(0) == text)
            status = ReportStatus::Copied;
    }
    WriteReport(student, text, status, now);
    transaction.Commit();
    return true;
}

void ClassFile::MarkCopied(StudentId student, std::string_view text, std::int64_t now) {
    RequireWritable();
    Transaction transaction(*db_);
    RequireStudent(student);
    Statement copy = db_->Prepare("INSERT INTO copies(student_id, text, copied) VALUES(?, ?, ?)");
    copy.Bind(1, student).Bind(2, text).Bind(3, now);
    copy.Run();
    WriteReport(student, text, ReportStatus::Copied, now);
    transaction.Commit();
}

void ClassFile::WriteReport(StudentId student, std::string_view text, ReportStatus status,
                            std::int64_t now) {
    Statement st = db_->Prepare(
        "INSERT INTO reports(student_id, text, status, changed, words, characters) "
        "VALUES(?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(student_id) DO UPDATE SET text = excluded.text, status = excluded.status, "
        "changed = excluded.changed, words = excluded.words, characters = excluded.characters");
    st.Bind(1, student)
        .Bind(2, text)
        .Bind(3, ReportStatusText(status))
        .Bind(4, now)
        .Bind(5, Count(CountWords(text)))
        .Bind(6, Count(CountCharacters(text)));
    st.Run();
}

SavedReport ClassFile::Report(StudentId student) const {
    Statement st = db_->Prepare(std::string("SELECT ") + kReportColumns +
                                " FROM reports r WHERE student_id = ?");
    st.Bind(1, student);
    return st.Step() ? ReadReport(st, 0) : SavedReport{};
}

std::vector<CopiedVersion> ClassFile::CopiedVersions(StudentId student) const {
    std::vector<CopiedVersion> versions;
    Statement st = db_->Prepare("SELECT text, copied FROM copies WHERE student_id = ? "
                                "ORDER BY copied DESC, id DESC");
    st.Bind(1, student);
    while (st.Step())
        versions.push_back({st.ColumnText(0), st.ColumnInt(1)});
    return versions;
}

std::vector<MemberReport> ClassFile::CopiedReports() const {
    std::vector<MemberReport> rows;
    // The newest version of each student by the copies' own index, as CopiedVersions orders it.
    Statement st = db_->Prepare(
        "SELECT s.id, s.position, s.name, s.gender, c.text, c.copied FROM students s NOT INDEXED "
        "JOIN copies c ON c.id = (SELECT id FROM copies WHERE student_id = s.id "
        "ORDER BY copied DESC, id DESC LIMIT 1) WHERE s.position IS NOT NULL");
    while (st.Step()) {
        MemberReport& row = rows.emplace_back();
        row.student = ReadMember(st);
        row.report.text = st.ColumnText(4);
        row.report.status = ReportStatus::Copied;
        row.report.changed = st.ColumnInt(5);
    }
    SortByPosition(rows);
    return rows;
}

ClassProgress ClassFile::Progress() const {
    // The version first: a count newer than its version is only counted again next time.
    const std::int64_t version = PragmaNumber(*db_, "PRAGMA data_version");
    const std::int64_t changes = db_->TotalChanges();
    if (counted_ && counted_->dataVersion == version && counted_->ownChanges == changes)
        return counted_->progress;
    Statement st = db_->Prepare(
        "SELECT count(*), coalesce(sum(r.status = 'copied'), 0) "
        "FROM students s LEFT JOIN reports r ON r.student_id = s.id WHERE s.position IS NOT NULL");
    ClassProgress progress;
    if (st.Step()) {
        progress.total = ClampToInt(st.ColumnInt(0));
        progress.copied = ClampToInt(st.ColumnInt(1));
    }
    counted_ = CountedProgress{progress, version, changes};
    return progress;
}

std::string ClassFile::Meta(std::string_view key) const {
    Statement st = db_->Prepare("SELECT value FROM meta WHERE key = ?");
    st.Bind(1, key);
    return st.Step() ? st.ColumnText(0) : std::string();
}

void ClassFile::SetMeta(std::string_view key, std::string_view value) {
    RequireWritable();
    Statement st = db_->Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    st.Bind(1, key).Bind(2, value);
    st.Run();
}

ClassProperties ClassFile::Properties() const {
    ClassProperties properties;
    Statement st = db_->Prepare("SELECT key, value FROM meta");
    // A class from before the property was kept wrote its reports with full names.
    properties.nameInReports =
        version_ >= 2 ? NameInReports::PreferredOrFirst : NameInReports::Full;
    while (st.Step()) {
        const std::string_view key = st.ColumnView(0);
        if (key == kClassNameKey)
            properties.className = st.ColumnText(1);
        else if (key == kSubjectKey)
            properties.subject = st.ColumnText(1);
        else if (key == kTeacherKey)
            properties.teacher = st.ColumnText(1);
        else if (key == kTermKey)
            properties.term = st.ColumnText(1);
        else if (key == kNameInReportsKey)
            properties.nameInReports =
                ParseNameInReports(st.ColumnView(1), properties.nameInReports);
    }
    return properties;
}

void ClassFile::SetProperties(const ClassProperties& properties) {
    RequireWritable();
    Transaction transaction(*db_);
    SetMeta(kClassNameKey, properties.className);
    SetMeta(kSubjectKey, properties.subject);
    SetMeta(kTeacherKey, properties.teacher);
    SetMeta(kTermKey, properties.term);
    SetMeta(kNameInReportsKey, NameInReportsText(properties.nameInReports));
    transaction.Commit();
}

void ClassFile::SetBankPath(std::string_view path) {
    SetMeta(kBankPathKey, path);
}

std::string ClassFile::BankPath() const {
    return Meta(kBankPathKey);
}

void ClassFile::SetCurrent(int position) {
    RequireWritable();
    Statement st = db_->Prepare("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)");
    st.Bind(1, std::string_view(kCurrentKey)).Bind(2, static_cast<std::int64_t>(position));
    st.Run();
}

int ClassFile::Current() const {
    Statement st = db_->Prepare("SELECT value FROM meta WHERE key = ?");
    st.Bind(1, std::string_view(kCurrentKey));
    return st.Step() ? ClampToInt(st.ColumnInt(0)) : 0;
}

ReadTransaction ClassFile::Reading() const {
    return ReadTransaction(*db_);
}

std::string ClassFile::IntegrityCheck() const {
    Statement st = db_->Prepare("PRAGMA integrity_check(1)");
    return st.Step() ? st.ColumnText(0) : std::string();
}

} // namespace quillon
