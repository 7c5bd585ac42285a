// A thin wrapper of SQLite's C API: each class owns its handle, and every failure throws
// SqliteError carrying the engine's own message and the database's path.
#pragma once

#include "common/io_error.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quillon {

class SqliteError : public IoError {
  public:
    SqliteError(std::string message, std::string path, int code)
        : IoError(std::move(message), std::move(path)), code_(code) {}

    // The extended result code (SQLITE_BUSY, SQLITE_CORRUPT, SQLITE_NOTADB...).
    int Code() const { return code_; }
    // The primary result code, without the extended bits.
    int PrimaryCode() const { return code_ & 0xff; }

  private:
    int code_;
};

class Statement;

class Database {
  public:
    // flags are SQLite's open flags (SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE...).
    Database(const std::string& path, int flags);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more statements that return no rows.
    void Exec(const char* sql);
    Statement Prepare(std::string_view sql);

    // Milliseconds a statement waits for another connection's lock before giving up.
    void SetBusyTimeout(int milliseconds);

    std::int64_t LastInsertRowId() const;
    // Rows inserted, changed or deleted through this connection since it opened.
    std::int64_t TotalChanges() const;
    const std::string& Path() const { return path_; }
    sqlite3* Handle() const { return db_; }

    // Throws the connection's current error for the result code rc.
    [[noreturn]] void Fail(int rc) const;

  private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

class Statement {
  public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Parameters are numbered from 1, as SQLite numbers them. Text is bound as it is, byte for
    // byte, and copied by the engine.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindNull(int index);

    // True when a row is ready to be read; false when the statement has finished.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Makes the statement ready to run again with new parameters.
    void Reset();

    // Columns are numbered from 0. A view is valid until the next Step, Reset or destruction.
    std::int64_t ColumnInt(int column) const;
    std::string_view ColumnView(int column) const;
    std::string ColumnText(int column) const { return std::string(ColumnView(column)); }
    bool ColumnIsNull(int column) const;

  private:
    Database* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A write transaction that rolls back unless committed. It starts IMMEDIATE, taking the write
// lock at once, so that a read inside it can never meet a lock it cannot upgrade.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

  private:
    Database& db_;
    bool open_ = true;
};

// A read transaction: the statements inside it see one state of the file and share one lock,
// where each alone would take the lock, look at the file afresh and let go. Inside another
// transaction it does nothing.
class ReadTransaction {
  public:
    explicit ReadTransaction(Database& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

  private:
    Database& db_;
    bool open_ = false;
};

} // namespace quillon
