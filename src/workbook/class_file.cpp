#include "workbook/class_file.h"

#include "common/file_io.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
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

// How long a statement waits for a reader of another Quillon to finish.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema = R"sql(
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
    changed INTEGER NOT NULL
);
CREATE TABLE copies(
    id INTEGER PRIMARY KEY,
    student_id INTEGER NOT NULL REFERENCES students(id) ON DELETE CASCADE,
    text TEXT NOT NULL,
    copied INTEGER NOT NULL
);
CREATE INDEX copies_by_student ON copies(student_id, copied, id);
)sql";

constexpr const char* kBankPathKey = "bank_path";
constexpr const char* kCurrentKey = "current";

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
    sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 0);
    db.SetBusyTimeout(kBusyTimeoutMs);
    db.Exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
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

// What this Quillon writes, recorded by the engine itself in a database in memory.
const SchemaRows& ExpectedSchema() {
    static const SchemaRows rows = [] {
        Database db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
        db.Exec(kSchema);
        return ReadSchema(db);
    }();
    return rows;
}

std::int64_t PragmaNumber(Database& db, const char* sql) {
    Statement st = db.Prepare(sql);
    return st.Step() ? st.ColumnInt(0) : 0;
}

// Reads the header and the whole structure, so that a damaged or foreign file is refused
// before anything is read from it or written to it.
void CheckClassFile(Database& db, const std::string& path) {
    using Problem = ClassFileError::Problem;
    try {
        Harden(db);
        const std::int64_t applicationId = PragmaNumber(db, "PRAGMA application_id");
        const std::int64_t version = PragmaNumber(db, "PRAGMA user_version");
        if (applicationId != kApplicationId || version < 1)
            throw ClassFileError(Problem::NotClassFile, "not a Quillon class file", path);
        if (version > kClassFileVersion)
            throw ClassFileError(Problem::NewerVersion,
                                 "made by a newer Quillon (class file version " +
                                     std::to_string(version) + "; this Quillon reads up to " +
                                     std::to_string(kClassFileVersion) + ")",
                                 path);
        // Tables altered by hand or by damage would turn every query below into a guess.
        if (ReadSchema(db) != ExpectedSchema())
            throw ClassFileError(Problem::Damaged,
                                 std::string(sqlite3_errstr(SQLITE_CORRUPT)) +
                                     " (its tables are not those of a class file)",
                                 path);
        // The full check, indexes against their tables included: a class is small, and a
        // damaged file is best refused before the teacher works in it.
        Statement check = db.Prepare("PRAGMA integrity_check(1)");
        const std::string finding = check.Step() ? check.ColumnText(0) : std::string();
        if (finding != "ok")
            throw ClassFileError(Problem::Damaged,
                                 std::string(sqlite3_errstr(SQLITE_CORRUPT)) + " (" + finding + ")",
                                 path);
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

SavedReport ReadReport(const Statement& st, int first) {
    SavedReport report;
    if (st.ColumnIsNull(first))
        return report;
    report.text = st.ColumnText(first);
    report.status = StatusFromText(st.ColumnView(first + 1));
    report.changed = st.ColumnInt(first + 2);
    return report;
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
        auto db = std::make_unique<Database>(path, SQLITE_OPEN_READWRITE);
        Harden(*db);
        // Large pages: a class is read whole when it opens, and each page is a read from
        // disk; a save rewrites a few of them, which costs little beside its flush.
        db->Exec("PRAGMA page_size = 65536");
        Transaction transaction(*db);
        db->Exec(kSchema);
        db->Exec(("PRAGMA application_id = " + std::to_string(kApplicationId) +
                  "; PRAGMA user_version = " + std::to_string(kClassFileVersion) + ";")
                     .c_str());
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

std::unique_ptr<ClassFile> ClassFile::Open(const std::string& path, bool readOnly) {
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

    auto db = std::make_unique<Database>(path, cause == ReadOnlyCause::None ? SQLITE_OPEN_READWRITE
                                                                            : SQLITE_OPEN_READONLY);
    CheckClassFile(*db, path);
    // A tool may have switched the file to a write-ahead log, which keeps the latest saves in
    // a second file beside it; a sound class file is put back to one file before any save.
    if (cause == ReadOnlyCause::None) {
        Statement mode = db->Prepare("PRAGMA journal_mode");
        if (mode.Step() && mode.ColumnView(0) == "wal") {
            mode.Reset();
            db->Exec("PRAGMA journal_mode = DELETE");
        }
    }
    return std::unique_ptr<ClassFile>(new ClassFile(path, std::move(db), std::move(lock), cause));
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

void ClassFile::SetStudents(const std::vector<ClassStudent>& students) {
    RequireWritable();
    struct Stored {
        StudentId id;
        bool positioned;
        std::int64_t position;
        std::string name;
        bool taken = false;
    };
    Transaction transaction(*db_);
    // Those in the list first, in order, then those left out: a returning name takes the
    // student listed earliest.
    std::vector<Stored> stored;
    {
        Statement st = db_->Prepare("SELECT id, position, name FROM students "
                                    "ORDER BY position IS NULL, position, id");
        while (st.Step())
            stored.push_back(
                {st.ColumnInt(0), !st.ColumnIsNull(1), st.ColumnInt(1), st.ColumnText(2)});
    }
    std::unordered_multimap<std::string_view, std::size_t> byName;
    std::unordered_map<std::int64_t, std::size_t> byPosition;
    for (std::size_t i = stored.size(); i-- > 0;) {
        byName.emplace(stored[i].name, i);
        if (stored[i].positioned)
            byPosition.emplace(stored[i].position, i);
    }

    const auto take = [&](std::size_t s) {
        stored[s].taken = true;
        return stored[s].id;
    };
    std::vector<StudentId> ids(students.size(), 0);
    // Unchanged names first, preferring the student at the same line.
    for (std::size_t i = 0; i < students.size(); ++i) {
        const auto atLine = byPosition.find(static_cast<std::int64_t>(i));
        if (atLine != byPosition.end() && !stored[atLine->second].taken &&
            stored[atLine->second].name == students[i].name) {
            ids[i] = take(atLine->second);
            continue;
        }
        auto [first, last] = byName.equal_range(students[i].name);
        std::size_t best = stored.size();
        for (auto it = first; it != last; ++it)
            if (!stored[it->second].taken && it->second < best)
                best = it->second;
        if (best < stored.size())
            ids[i] = take(best);
    }
    // Then renamed students: a line whose position is unchanged.
    for (std::size_t i = 0; i < students.size(); ++i) {
        if (ids[i] != 0)
            continue;
        const auto atLine = byPosition.find(static_cast<std::int64_t>(i));
        if (atLine != byPosition.end() && !stored[atLine->second].taken)
            ids[i] = take(atLine->second);
    }

    db_->Exec("UPDATE students SET position = NULL WHERE position IS NOT NULL");
    Statement update =
        db_->Prepare("UPDATE students SET position = ?, name = ?, gender = ? WHERE id = ?");
    Statement insert = db_->Prepare("INSERT INTO students(position, name, gender) VALUES(?, ?, ?)");
    for (std::size_t i = 0; i < students.size(); ++i) {
        const auto position = static_cast<std::int64_t>(i);
        Statement& st = ids[i] != 0 ? update : insert;
        st.Reset();
        st.Bind(1, position)
            .Bind(2, students[i].name)
            .Bind(3, GenderLetterText(students[i].gender));
        if (ids[i] != 0)
            st.Bind(4, ids[i]);
        st.Run();
    }
    transaction.Commit();
}

std::vector<ClassMember> ClassFile::Students() const {
    std::vector<ClassMember> members;
    Statement st = db_->Prepare("SELECT id, position, name, gender FROM students "
                                "WHERE position IS NOT NULL ORDER BY position");
    while (st.Step())
        members.push_back({st.ColumnInt(0), ClampToInt(st.ColumnInt(1)), st.ColumnText(2),
                           LetterFromText(st.ColumnView(3))});
    return members;
}

std::vector<MemberReport> ClassFile::Reports() const {
    std::vector<MemberReport> rows;
    Statement st =
        db_->Prepare("SELECT s.id, s.position, s.name, s.gender, r.text, r.status, r.changed "
                     "FROM students s LEFT JOIN reports r ON r.student_id = s.id "
                     "WHERE s.position IS NOT NULL ORDER BY s.position");
    while (st.Step())
        rows.push_back({{st.ColumnInt(0), ClampToInt(st.ColumnInt(1)), st.ColumnText(2),
                         LetterFromText(st.ColumnView(3))},
                        ReadReport(st, 4)});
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
    Statement st = db_->Prepare(
        "INSERT INTO reports(student_id, text, status, changed) VALUES(?, ?, ?, ?) "
        "ON CONFLICT(student_id) DO UPDATE SET text = excluded.text, status = excluded.status, "
        "changed = excluded.changed");
    st.Bind(1, student).Bind(2, text).Bind(3, ReportStatusText(status)).Bind(4, now);
    st.Run();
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
    Statement st = db_->Prepare(
        "INSERT INTO reports(student_id, text, status, changed) VALUES(?, ?, 'copied', ?) "
        "ON CONFLICT(student_id) DO UPDATE SET text = excluded.text, status = 'copied', "
        "changed = excluded.changed");
    st.Bind(1, student).Bind(2, text).Bind(3, now);
    st.Run();
    transaction.Commit();
}

SavedReport ClassFile::Report(StudentId student) const {
    Statement st = db_->Prepare("SELECT text, status, changed FROM reports WHERE student_id = ?");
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

ClassProgress ClassFile::Progress() const {
    Statement st = db_->Prepare(
        "SELECT count(*), coalesce(sum(r.status = 'copied'), 0) "
        "FROM students s LEFT JOIN reports r ON r.student_id = s.id WHERE s.position IS NOT NULL");
    ClassProgress progress;
    if (st.Step()) {
        progress.total = ClampToInt(st.ColumnInt(0));
        progress.copied = ClampToInt(st.ColumnInt(1));
    }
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

std::string ClassFile::IntegrityCheck() const {
    Statement st = db_->Prepare("PRAGMA integrity_check(1)");
    return st.Step() ? st.ColumnText(0) : std::string();
}

} // namespace quillon
