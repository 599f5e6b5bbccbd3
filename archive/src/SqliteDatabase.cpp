// The archive's database on a SQLite file: WAL, so readers see whole transactions while a writer
// works, and one writer at a time.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "archive/Database.h"
#include "telemetry/EscapedText.h"

namespace archive {
namespace {

// Prepared statements that no one uses, by their SQL: each file an import takes prepares the same
// statements again, and parsing an INSERT of 64 rows costs more than running it.
class IdleStatements {
 public:
  IdleStatements() = default;
  ~IdleStatements() { Clear(); }
  IdleStatements(const IdleStatements&) = delete;
  IdleStatements& operator=(const IdleStatements&) = delete;

  sqlite3_stmt* Take(const std::string& sql) {
    const auto found = idle_.find(sql);
    if (found == idle_.end()) return nullptr;
    sqlite3_stmt* statement = found->second;
    idle_.erase(found);
    return statement;
  }
  // Keeps a statement as a new one would be: reset and without bound values.
  void Give(sqlite3_stmt* statement) {
    if (statement == nullptr) return;  // SQL of no statement
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (idle_.size() >= kMostKept) {
      sqlite3_finalize(statement);
      return;
    }
    idle_.emplace(sqlite3_sql(statement), statement);
  }
  void Clear() {
    for (const auto& [sql, statement] : idle_) sqlite3_finalize(statement);
    idle_.clear();
  }

 private:
  // Enough for an import's statements, including the INSERTs of every shorter batch.
  static constexpr size_t kMostKept = 512;
  std::unordered_multimap<std::string, sqlite3_stmt*> idle_;
};

class SqliteStatement : public Statement {
 public:
  SqliteStatement(sqlite3* connection, sqlite3_stmt* statement, IdleStatements& idle)
      : connection_(connection), statement_(statement), idle_(idle) {}
  ~SqliteStatement() override { idle_.Give(statement_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void Bind(int parameter, int64_t value) override {
    Check(sqlite3_bind_int64(statement_, parameter, value));
  }
  void Bind(int parameter, double value) override {
    Check(sqlite3_bind_double(statement_, parameter, value));
  }
  void Bind(int parameter, std::string_view text) override {
    Check(sqlite3_bind_text64(statement_, parameter, text.data(), text.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
  }
  void BindBlob(int parameter, std::string_view bytes) override {
    Check(sqlite3_bind_blob64(statement_, parameter, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  }
  void BindBlobInPlace(int parameter, std::string_view bytes) override {
    Check(sqlite3_bind_blob64(statement_, parameter, bytes.data(), bytes.size(), SQLITE_STATIC));
  }
  void BindNull(int parameter) override { Check(sqlite3_bind_null(statement_, parameter)); }

  bool Step() override {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) {
      changes_ = sqlite3_changes64(connection_);
      return false;
    }
    const std::string message = sqlite3_errmsg(connection_);
    sqlite3_reset(statement_);
    if ((result & 0xff) == SQLITE_BUSY) throw LockWaitEnded(message);
    throw DatabaseError(message);
  }
  void Reset() override { sqlite3_reset(statement_); }
  int64_t Changes() const override { return changes_; }
  int64_t InsertedId() override { return sqlite3_last_insert_rowid(connection_); }

  bool IsNull(int column) const override {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
  }
  int64_t Integer(int column) const override { return sqlite3_column_int64(statement_, column); }
  double Real(int column) const override { return sqlite3_column_double(statement_, column); }
  std::string_view Bytes(int column) const override {
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<size_t>(size))
                : std::string_view();
  }

 private:
  void Check(int result) const {
    if (result != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(connection_));
  }

  sqlite3* connection_;
  sqlite3_stmt* statement_;
  IdleStatements& idle_;
  int64_t changes_ = 0;
};

// A path as a SQLite URI's file name: only its letters, digits and a few marks stay as they are.
std::string UriOf(const std::string& path) {
  static const char digits[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 15];
    }
  }
  return uri;
}

class SqliteDatabase : public Database {
 public:
  SqliteDatabase(const std::string& path, SqliteAccess access) {
    if (access == SqliteAccess::ReadOnly) {
      OpenReadOnly(path);
      return;
    }
    Open(path, SQLITE_OPEN_READWRITE | (access == SqliteAccess::Create ? SQLITE_OPEN_CREATE : 0));
    try {
      // Pages of 16 KiB (a new archive's: an old one keeps its size) take an import's rows in a
      // quarter of the WAL's writes and reads that pages of 4 KiB need. The journal is switched
      // only when it must be: switching takes the whole file for a moment.
      if (access == SqliteAccess::Create) {
        Execute("PRAGMA page_size=16384; PRAGMA journal_mode=WAL");
      } else if (JournalMode() != "wal") {
        Execute("PRAGMA journal_mode=WAL");
      }
      // NORMAL: a crash or a kill never corrupts a WAL archive, and commits need no fsync. A WAL
      // of up to 256 MiB between checkpoints copies each page an import writes fewer times.
      Execute(
          "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY; "
          "PRAGMA wal_autocheckpoint=16384; PRAGMA mmap_size=268435456");
    } catch (const DatabaseError& error) {
      idle_.Clear();
      sqlite3_close(connection_);
      throw DatabaseError("cannot open " + telemetry::Escaped(path) + ": " + error.what());
    }
  }
  ~SqliteDatabase() override {
    dataVersion_.reset();
    idle_.Clear();
    sqlite3_close(connection_);
  }
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  const Dialect& SqlDialect() const override { return SqliteDialect(); }

  void Execute(std::string_view sql) override {
    const std::string translated = SqliteDialect().Translate(sql);
    char* error = nullptr;
    const int result = sqlite3_exec(connection_, translated.c_str(), nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
      const std::string message = error ? error : sqlite3_errmsg(connection_);
      sqlite3_free(error);
      if ((result & 0xff) == SQLITE_BUSY) throw LockWaitEnded(message);
      throw DatabaseError(message);
    }
  }

  std::unique_ptr<Statement> Prepare(std::string_view sql) override {
    const std::string translated = SqliteDialect().Translate(sql);
    sqlite3_stmt* statement = idle_.Take(translated);
    if (statement != nullptr)
      return std::make_unique<SqliteStatement>(connection_, statement, idle_);
    if (sqlite3_prepare_v3(connection_, translated.c_str(), static_cast<int>(translated.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      throw DatabaseError(std::string(sqlite3_errmsg(connection_)) + " in: " + translated);
    }
    return std::make_unique<SqliteStatement>(connection_, statement, idle_);
  }

  void BeginWrite() override { Execute("BEGIN IMMEDIATE"); }
  void Commit() override { Execute("COMMIT"); }
  void Rollback() override { Execute("ROLLBACK"); }
  bool ReadOnly() override { return sqlite3_db_readonly(connection_, "main") == 1; }

  void SetLockWait(std::chrono::milliseconds wait) override {
    sqlite3_busy_timeout(connection_, static_cast<int>(std::min<int64_t>(wait.count(), INT32_MAX)));
  }

  // A writer holds the write-ahead log's write lock: byte 120 of the shared-memory file, locked by
  // the process (SQLite's WAL format). The system says which process holds it.
  bool ChangedElsewhere() override {
    if (!dataVersion_) dataVersion_ = Prepare("PRAGMA data_version");
    dataVersion_->Reset();
    if (!dataVersion_->Step()) return true;
    const int64_t version = dataVersion_->Integer(0);
    dataVersion_->Reset();
    const bool changed = !lastDataVersion_ || *lastDataVersion_ != version;
    lastDataVersion_ = version;
    return changed;
  }

  std::string WriteLockHolder() override {
    const char* file = sqlite3_db_filename(connection_, "main");
    if (file == nullptr || *file == '\0') return {};
    const int shared = ::open((std::string(file) + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
    if (shared < 0) return {};
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 120;
    lock.l_len = 1;
    const bool asked = ::fcntl(shared, F_GETLK, &lock) == 0;
    ::close(shared);
    if (!asked || lock.l_type == F_UNLCK) return {};
    std::ifstream name("/proc/" + std::to_string(lock.l_pid) + "/comm");
    std::string program;
    std::getline(name, program);
    return (program.empty() ? "a program" : program) + " (process " + std::to_string(lock.l_pid) +
           ")";
  }

 private:
  void Open(const std::string& path, int flags) {
    // No lock around each call: a connection is used from one thread at a time.
    const int result =
        sqlite3_open_v2(path.c_str(), &connection_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
      const std::string message =
          connection_ ? sqlite3_errmsg(connection_) : sqlite3_errstr(result);
      sqlite3_close(connection_);
      connection_ = nullptr;
      throw DatabaseError("cannot open " + telemetry::Escaped(path) + ": " + message);
    }
    // Another process importing holds the write lock for one file at a time: wait for it.
    sqlite3_busy_timeout(connection_, 60000);
  }

  // Opens without writing a byte. A WAL archive needs its shared-memory file beside it; in a
  // folder this user may not write, where none is left, the file is read as one that nobody
  // changes meanwhile (nobody can, without the right to make the write-ahead log there).
  void OpenReadOnly(const std::string& path) {
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    Open(UriOf(path) + "?mode=ro", flags);
    try {
      Execute("SELECT COUNT(*) FROM sqlite_master");
      return;
    } catch (const DatabaseError& error) {
      const int code = sqlite3_errcode(connection_);
      sqlite3_close(connection_);
      connection_ = nullptr;
      std::error_code ignored;
      const bool noSharedMemory = code == SQLITE_READONLY || code == SQLITE_CANTOPEN;
      if (!noSharedMemory || std::filesystem::exists(path + "-wal", ignored)) {
        throw DatabaseError("cannot open " + telemetry::Escaped(path) + ": " + error.what());
      }
    }
    Open(UriOf(path) + "?mode=ro&immutable=1", flags);
    try {
      Execute("SELECT COUNT(*) FROM sqlite_master");
    } catch (const DatabaseError& error) {
      sqlite3_close(connection_);
      connection_ = nullptr;
      throw DatabaseError("cannot open " + telemetry::Escaped(path) + ": " + error.what());
    }
  }

  std::string JournalMode() {
    auto mode = Prepare("PRAGMA journal_mode");
    return mode->Step() ? std::string(mode->Bytes(0)) : std::string();
  }

  sqlite3* connection_ = nullptr;
  IdleStatements idle_;
  std::unique_ptr<Statement> dataVersion_;
  std::optional<int64_t> lastDataVersion_;
};

}  // namespace

std::unique_ptr<Database> OpenSqliteDatabase(const std::string& path, SqliteAccess access) {
  return std::make_unique<SqliteDatabase>(path, access);
}

}  // namespace archive
