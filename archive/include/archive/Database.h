#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "archive/Dialect.h"

namespace archive {

// A database call that failed: the archive cannot be opened, a query is wrong, the disk is full.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The wait for a lock another connection holds ended at its limit (SetLockWait).
class LockWaitEnded : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

// One prepared statement. Parameters are numbered from 1 and written "?" in the SQL (the dialect
// turns them into its own placeholders); columns are numbered from 0.
class Statement {
 public:
  virtual ~Statement() = default;

  virtual void Bind(int parameter, int64_t value) = 0;
  virtual void Bind(int parameter, double value) = 0;
  virtual void Bind(int parameter, std::string_view text) = 0;
  virtual void BindBlob(int parameter, std::string_view bytes) = 0;
  // Bytes that stay where they are until the statement runs again or is reset: not copied.
  virtual void BindBlobInPlace(int parameter, std::string_view bytes) = 0;
  virtual void BindNull(int parameter) = 0;
  // Binds a number, or NULL when there is none.
  void Bind(int parameter, std::optional<double> value) {
    value ? Bind(parameter, *value) : BindNull(parameter);
  }

  // Runs the statement to its next row: true while there is one to read.
  virtual bool Step() = 0;
  // Makes the statement ready to run again; bound values stay.
  virtual void Reset() = 0;
  // Rows the last run inserted, updated or deleted.
  virtual int64_t Changes() const = 0;
  // The id of the row an INSERT ... {RETURNING_ID} made; call after Step.
  virtual int64_t InsertedId() = 0;

  virtual bool IsNull(int column) const = 0;
  virtual int64_t Integer(int column) const = 0;
  virtual double Real(int column) const = 0;
  // Text or blob bytes, valid until the next Step or Reset.
  virtual std::string_view Bytes(int column) const = 0;
  std::optional<double> OptionalReal(int column) const {
    return IsNull(column) ? std::nullopt : std::optional<double>(Real(column));
  }
};

// A value of a row written in bulk (Database::CopyRows).
struct RowValue {
  enum class Kind { Null, Integer, Real, Text, Blob };
  Kind kind = Kind::Null;
  int64_t integer = 0;
  double real = 0;
  std::string bytes;
};

// What the archive needs of a database: run SQL, prepare statements, transactions. One
// connection, used from one thread at a time.
class Database {
 public:
  virtual ~Database() = default;

  virtual const Dialect& SqlDialect() const = 0;
  // Runs statements that return no rows (several may be separated by semicolons).
  virtual void Execute(std::string_view sql) = 0;
  virtual std::unique_ptr<Statement> Prepare(std::string_view sql) = 0;

  // A transaction that writes: on SQLite it takes the write lock at once, so two writers never
  // deadlock half-way.
  virtual void BeginWrite() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;

  // The connection itself refuses writes: a file that may only be read, a server session that
  // is read-only. (What a role may do with the tables is the archive's to ask.)
  virtual bool ReadOnly() = 0;

  // Appends rows to a table in one go where the database has a way much faster than INSERT
  // statements (PostgreSQL's COPY): into is "table (column, ...)", values the rows one after
  // another. False where it has none, or not for these columns: nothing is written then.
  virtual bool CopyRows(std::string_view /*into*/, std::span<const RowValue> /*values*/) {
    return false;
  }
  // How many rows are best gathered for one CopyRows; 0 where there is none.
  virtual size_t CopyBatchRows() const { return 0; }

  // How long a statement waits for a lock another connection holds (on SQLite the one write lock,
  // on PostgreSQL any lock) before LockWaitEnded is thrown: 60 s from the start.
  virtual void SetLockWait(std::chrono::milliseconds wait) = 0;
  // Who holds the lock a writing transaction waits for, as far as the database can tell: a
  // program and its process; empty when nobody does or it cannot be told.
  virtual std::string WriteLockHolder() = 0;

  // Whether another connection may have written to the archive since the last call; the first
  // call starts the watch and says true. Asks no table, so that a follower may call it twice a
  // second: SQLite's data version, PostgreSQL's notices of imports (Dialect::changeNotice).
  virtual bool ChangedElsewhere() = 0;
};

// Commits when Commit() is called, rolls back when it goes out of scope first (an exception).
class WriteTransaction {
 public:
  explicit WriteTransaction(Database& database) : database_(database) { database_.BeginWrite(); }
  ~WriteTransaction() {
    if (open_) {
      try {
        database_.Rollback();
      } catch (const DatabaseError&) {
        // The connection is gone; the database discards the transaction itself.
      }
    }
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  void Commit() {
    database_.Commit();
    open_ = false;
  }

 private:
  Database& database_;
  bool open_ = true;
};

// How a SQLite file is opened: only to read it (nothing is written, not even to switch its
// journal), to read and write a file that exists, or to make a new file.
enum class SqliteAccess { ReadOnly, ReadWrite, Create };
// Opens a SQLite file; written in WAL mode, with a busy wait of 60 s for the other writer.
std::unique_ptr<Database> OpenSqliteDatabase(const std::string& path,
                                             SqliteAccess access = SqliteAccess::ReadWrite);
// Connects to a PostgreSQL database through libpq. A connection text that holds a password is
// refused before anything is sent (see archive/Connection.h).
std::unique_ptr<Database> OpenPostgresDatabase(const std::string& connection);
// Either, by what the target is (archive/Connection.h); a SQLite file must exist.
std::unique_ptr<Database> OpenDatabase(const std::string& target);

}  // namespace archive
