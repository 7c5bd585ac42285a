#include "workbook/sqlite_db.h"

#include <sqlite3.h>

#include <limits>

namespace quillon {

namespace {

// The engine's count of memory in use takes a global lock around every allocation, and
// nothing here reads it. Only possible before the engine's first use; later it is refused,
// harmlessly.
void ConfigureEngineOnce() {
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
}

} // namespace

Database::Database(const std::string& path, int flags) : path_(path) {
    ConfigureEngineOnce();
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The handle may exist even on failure; it carries the message and must be closed.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(std::move(message), path, code);
    }
    sqlite3_extended_result_codes(db_, 1);
}

Database::~Database() {
    // Every statement is finalised by its owner first, so the close cannot be refused.
    sqlite3_close(db_);
}

void Database::Fail(int rc) const {
    const int code = sqlite3_extended_errcode(db_);
    // The connection's message belongs to its last call; rc says which failure we met.
    std::string message = (code & 0xff) == (rc & 0xff) ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    throw SqliteError(std::move(message), path_, (code & 0xff) == (rc & 0xff) ? code : rc);
}

void Database::Exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
}

Statement Database::Prepare(std::string_view sql) {
    return Statement(*this, sql);
}

void Database::SetBusyTimeout(int milliseconds) {
    const int rc = sqlite3_busy_timeout(db_, milliseconds);
    if (rc != SQLITE_OK)
        Fail(rc);
}

std::int64_t Database::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

std::int64_t Database::TotalChanges() const {
    return sqlite3_total_changes64(db_);
}

Statement::Statement(Database& db, std::string_view sql) : db_(&db) {
    if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw SqliteError("statement too long", db.Path(), SQLITE_TOOBIG);
    const int rc =
        sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        db.Fail(rc);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    other.stmt_ = nullptr;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK)
        db_->Fail(rc);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        db_->Fail(rc);
    return *this;
}

Statement& Statement::BindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK)
        db_->Fail(rc);
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Resetting keeps a failed statement from holding its read lock until it is destroyed.
    sqlite3_reset(stmt_);
    db_->Fail(rc);
}

void Statement::Run() {
    while (Step()) {
    }
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::ColumnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string_view Statement::ColumnView(int column) const {
    // The text first, then its size: that order gives the size of the text form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    if (!text || size <= 0)
        return {};
    return std::string_view(text, static_cast<std::size_t>(size));
}

bool Statement::ColumnIsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (open_)
        sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
    db_.Exec("COMMIT");
    open_ = false;
}

ReadTransaction::ReadTransaction(Database& db) : db_(db) {
    if (sqlite3_get_autocommit(db_.Handle()) == 0)
        return;
    db_.Exec("BEGIN");
    open_ = true;
}

ReadTransaction::~ReadTransaction() {
    // Nothing was written, so ending it cannot lose anything; a failed end rolls back.
    if (open_ && sqlite3_get_autocommit(db_.Handle()) == 0 &&
        sqlite3_exec(db_.Handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace quillon
