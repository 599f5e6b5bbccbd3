// The archive's database on a PostgreSQL server, through libpq.
//
// Statements are prepared once per connection, with the parameter types the server infers, and
// run with binary parameters and results, so numbers cross exactly. Inside a writing transaction,
// a statement that returns no rows is sent without waiting for its answer (libpq's pipeline mode);
// the answers are read before the next statement that returns rows, at the commit, when Changes()
// is asked, or every kMaxUnread statements, and the first failure among them is thrown there. An
// import is then bound by the server's work rather than by a round trip a row. A query's rows are
// streamed one at a time; when another statement must run before a query was read to its end,
// the rest of its rows are read into memory first.
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "archive/Connection.h"
#include "archive/Database.h"

namespace archive {
namespace {

// Type OIDs of PostgreSQL's built-in types (fixed in its catalogue).
constexpr Oid kBool = 16;
constexpr Oid kBytea = 17;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kText = 25;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kVarchar = 1043;

// Answers left unread at most: their bytes stay far below what a socket buffers, so neither side
// waits for the other.
constexpr size_t kMaxUnread = 1024;

bool IsTextual(Oid type) { return type == kText || type == kVarchar || type == kBytea; }
bool IsNumber(Oid type) {
  return type == kInt8 || type == kInt4 || type == kInt2 || type == kBool || type == kFloat8 ||
         type == kFloat4;
}

uint64_t ReadBigEndian(const char* bytes, int size) {
  uint64_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

void PutBigEndian(std::string& out, uint64_t value, int size) {
  out.clear();
  for (int i = size - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// SQLSTATE 55P03: a lock was not had within lock_timeout.
bool IsLockWaitEnded(const PGresult* result) {
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  return state != nullptr && std::strcmp(state, "55P03") == 0;
}

// libpq's message as one line: its own line breaks and indents become single blanks.
std::string Trimmed(const char* message) {
  std::string text;
  for (const char* c = message ? message : ""; *c != '\0'; ++c) {
    const bool blank = *c == '\n' || *c == '\t' || *c == ' ';
    if (!blank) {
      text += *c;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Why a connection failed, as libpq says it: its first line, then its hints each on a line of
// their own without libpq's indent, so that a window can show the first line alone.
std::string ConnectionFailure(const char* message) {
  std::string text, line;
  for (const char* c = message ? message : "";; ++c) {
    if (*c != '\n' && *c != '\0') {
      line += *c;
      continue;
    }
    const std::string trimmed = Trimmed(line.c_str());
    if (!trimmed.empty()) text += (text.empty() ? "" : "\n") + trimmed;
    line.clear();
    if (*c == '\0') break;
  }
  return text;
}

// A statement whose runs have each given few rows is read whole: one result for all its rows
// instead of one a row, which costs the program more than the rows themselves. A statement that
// ever gave more is read a row at a time from then on.
constexpr int kRunsBeforeWhole = 2;
constexpr int64_t kFewRows = 4096;

struct Prepared {
  std::string name;
  std::string sql;
  std::vector<Oid> parameterTypes;
  int columns = 0;
  int session = 0;  // the connection's session it was prepared in
  // What its runs gave: how many ran to their end, and the most rows one gave.
  mutable int runs = 0;
  mutable int64_t mostRows = 0;
  bool ReadWhole() const { return runs >= kRunsBeforeWhole && mostRows <= kFewRows; }
};

// Rows that came in one result: a row of a streamed read, or all of a read whole.
struct ResultRows {
  explicit ResultRows(PGresult* rows) : result(rows) {}
  ~ResultRows() { PQclear(result); }
  ResultRows(const ResultRows&) = delete;
  ResultRows& operator=(const ResultRows&) = delete;
  PGresult* result;
};
using Row = std::pair<std::shared_ptr<ResultRows>, int>;

// The answer of a statement sent without waiting: read later.
struct Unread {
  int64_t changes = 0;
  bool read = false;
};

class PostgresStatement;

class PostgresDatabase : public Database {
 public:
  explicit PostgresDatabase(const std::string& connection);
  ~PostgresDatabase() override;
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  const Dialect& SqlDialect() const override { return PostgresDialect(); }
  void Execute(std::string_view sql) override;
  std::unique_ptr<Statement> Prepare(std::string_view sql) override;
  void BeginWrite() override;
  void Commit() override;
  void Rollback() override;
  bool ReadOnly() override;
  void SetLockWait(std::chrono::milliseconds wait) override;
  std::string WriteLockHolder() override;
  bool ChangedElsewhere() override;
  bool CopyRows(std::string_view into, std::span<const RowValue> values) override;
  // COPY costs two round trips, and writes its rows a page at a time rather than a row at a time.
  size_t CopyBatchRows() const override { return 4096; }

  PGconn* Connection() const { return connection_; }
  bool InTransaction() const { return inTransaction_; }
  // Reads every answer left unread and the rest of a streamed query: the connection is then free
  // for a statement that waits for its answer. Throws the first failure among them.
  void MakeIdle();
  // Sends a statement whose answer is read later.
  std::shared_ptr<Unread> SendUnwaited(Prepared& prepared, const char* const* values,
                                       const int* lengths, const int* formats);
  // Sends a statement whose rows (or answer) the statement then reads one at a time, or at once.
  void SendStreamed(PostgresStatement& statement, Prepared& prepared, const char* const* values,
                    const int* lengths, const int* formats, bool oneAtATime);
  void StreamEnded(const PostgresStatement* statement) {
    if (streaming_ == statement) streaming_ = nullptr;
  }
  // A DatabaseError with libpq's message, saying so when the connection itself was lost;
  // LockWaitEnded for a result whose lock wait ended.
  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void Fail(const PGresult* result) const;

 private:
  void ReadUnread();
  // A connection found lost is made again (libpq's reset: the same connection text) before the
  // next statement, and the statements are prepared again in the new session. Never within a
  // transaction: its statements before the loss are gone, and only its end may be told.
  void Reconnect();
  void PrepareInSession(Prepared& prepared);

  PGconn* connection_ = nullptr;
  std::string shownTarget_;
  int session_ = 1;
  int listening_ = 0;  // the session that listens for the imports' notices
  std::unordered_map<std::string, std::unique_ptr<Prepared>> prepared_;
  int64_t preparedCount_ = 0;
  std::unordered_map<std::string, std::vector<Oid>> copyColumns_;  // by "table (columns)"
  std::string copyData_;
  std::deque<std::shared_ptr<Unread>> unread_;
  PostgresStatement* streaming_ = nullptr;
  bool inTransaction_ = false;
};

class PostgresStatement : public Statement {
 public:
  PostgresStatement(PostgresDatabase& database, Prepared& prepared)
      : database_(database),
        prepared_(prepared),
        parameters_(prepared.parameterTypes.size()),
        texts_(static_cast<size_t>(prepared.columns)) {}
  ~PostgresStatement() override { Reset(); }
  PostgresStatement(const PostgresStatement&) = delete;
  PostgresStatement& operator=(const PostgresStatement&) = delete;

  void Bind(int parameter, int64_t value) override {
    Parameter& p = At(parameter);
    switch (p.type) {
      case kInt8:
        return p.SetBinary(std::bit_cast<uint64_t>(value), 8);
      case kInt4:
        return p.SetBinary(static_cast<uint32_t>(static_cast<int32_t>(value)), 4);
      case kInt2:
        return p.SetBinary(static_cast<uint16_t>(static_cast<int16_t>(value)), 2);
      case kBool:
        return p.SetBinary(value != 0, 1);
      case kFloat8:
        return p.SetBinary(std::bit_cast<uint64_t>(static_cast<double>(value)), 8);
      case kFloat4:
        return p.SetBinary(std::bit_cast<uint32_t>(static_cast<float>(value)), 4);
      default:
        return p.SetText(std::to_string(value));
    }
  }
  void Bind(int parameter, double value) override {
    Parameter& p = At(parameter);
    switch (p.type) {
      case kFloat8:
        return p.SetBinary(std::bit_cast<uint64_t>(value), 8);
      case kFloat4:
        return p.SetBinary(std::bit_cast<uint32_t>(static_cast<float>(value)), 4);
      case kInt8:
      case kInt4:
      case kInt2:
        // An integer column compared with a fraction would be compared with a cut number.
        if (value != std::trunc(value) || !(std::fabs(value) < 9.2e18)) {
          throw DatabaseError("a number with a fraction bound to an integer parameter");
        }
        return Bind(parameter, static_cast<int64_t>(value));
      default: {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return p.SetText(std::string(text, end));
      }
    }
  }
  void Bind(int parameter, std::string_view text) override { BindBytes(parameter, text, true); }
  void BindBlob(int parameter, std::string_view bytes) override {
    BindBytes(parameter, bytes, true);
  }
  void BindBlobInPlace(int parameter, std::string_view bytes) override {
    BindBytes(parameter, bytes, false);
  }
  void BindNull(int parameter) override { At(parameter).null = true; }

  bool Step() override {
    if (state_ == State::Ready) Run();
    ClearRow();
    if (!buffered_.empty()) {
      std::tie(rows_, index_) = buffered_.front();
      row_ = rows_->result;
      buffered_.pop_front();
      return true;
    }
    return state_ == State::Streaming && ReadNext(false);
  }

  void Reset() override {
    if (state_ == State::Streaming) {
      PGconn* connection = database_.Connection();
      while (PGresult* result = PQgetResult(connection)) PQclear(result);
      database_.StreamEnded(this);
    }
    ClearRow();
    buffered_.clear();
    state_ = State::Ready;
  }

  int64_t Changes() const override {
    if (unread_ && !unread_->read) database_.MakeIdle();
    return unread_ ? unread_->changes : changes_;
  }

  int64_t InsertedId() override {
    if (row_ == nullptr || IsNull(0)) throw DatabaseError("no id came back from the insert");
    return Integer(0);
  }

  bool IsNull(int column) const override {
    return row_ == nullptr || PQgetisnull(row_, index_, column) != 0;
  }

  int64_t Integer(int column) const override {
    if (IsNull(column)) return 0;
    const char* data = PQgetvalue(row_, index_, column);
    switch (PQftype(row_, column)) {
      case kInt8:
        return std::bit_cast<int64_t>(ReadBigEndian(data, 8));
      case kInt4:
        return static_cast<int32_t>(ReadBigEndian(data, 4));
      case kInt2:
        return static_cast<int16_t>(ReadBigEndian(data, 2));
      case kBool:
        return data[0] != 0;
      case kFloat8:
      case kFloat4:
        return static_cast<int64_t>(Real(column));
      default:
        return std::strtoll(std::string(Raw(column)).c_str(), nullptr, 10);
    }
  }

  double Real(int column) const override {
    if (IsNull(column)) return 0;
    const char* data = PQgetvalue(row_, index_, column);
    switch (PQftype(row_, column)) {
      case kFloat8:
        return std::bit_cast<double>(ReadBigEndian(data, 8));
      case kFloat4:
        return std::bit_cast<float>(static_cast<uint32_t>(ReadBigEndian(data, 4)));
      case kInt8:
      case kInt4:
      case kInt2:
      case kBool:
        return static_cast<double>(Integer(column));
      default:
        return std::strtod(std::string(Raw(column)).c_str(), nullptr);
    }
  }

  std::string_view Bytes(int column) const override {
    if (IsNull(column)) return {};
    const Oid type = PQftype(row_, column);
    if (!IsNumber(type)) return Raw(column);
    // A number as text, as SQLite gives it.
    std::string& text = texts_[static_cast<size_t>(column)];
    if (type == kFloat8 || type == kFloat4) {
      char buffer[32];
      text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, Real(column)).ptr);
    } else {
      text = std::to_string(Integer(column));
    }
    return text;
  }

  // The connection it streamed from is gone: no row follows.
  void Abandon() {
    ClearRow();
    buffered_.clear();
    state_ = State::Done;
  }

  // Reads the rest of the streamed rows into memory: another statement needs the connection.
  void ReadRest() {
    while (state_ == State::Streaming) {
      if (!ReadNext(true)) break;
    }
  }

 private:
  enum class State { Ready, Streaming, Done };

  // A column's bytes as they came: text and bytea are their bytes in binary form too.
  std::string_view Raw(int column) const {
    return std::string_view(PQgetvalue(row_, index_, column),
                            static_cast<size_t>(PQgetlength(row_, index_, column)));
  }

  struct Parameter {
    Oid type = 0;
    bool null = true;
    int format = 1;  // binary
    std::string bytes;
    std::string_view view;

    void SetBinary(uint64_t value, int size) {
      PutBigEndian(bytes, value, size);
      Set(bytes, 1);
    }
    void SetText(std::string text) {
      bytes = std::move(text);
      Set(bytes, 0);
    }
    void Set(std::string_view data, int dataFormat) {
      view = data;
      format = dataFormat;
      null = false;
    }
  };

  Parameter& At(int parameter) {
    if (parameter < 1 || static_cast<size_t>(parameter) > parameters_.size()) {
      throw DatabaseError("no parameter " + std::to_string(parameter) + " in the statement");
    }
    Parameter& p = parameters_[static_cast<size_t>(parameter - 1)];
    p.type = prepared_.parameterTypes[static_cast<size_t>(parameter - 1)];
    return p;
  }

  void BindBytes(int parameter, std::string_view bytes, bool copy) {
    Parameter& p = At(parameter);
    if (IsTextual(p.type)) {  // text and bytea travel as their bytes
      if (copy) {
        p.bytes.assign(bytes);
        bytes = p.bytes;
      }
      return p.Set(bytes, 1);
    }
    p.SetText(std::string(bytes));  // the server reads it as it reads typed text
  }

  void Run() {
    values_.clear();
    lengths_.clear();
    formats_.clear();
    for (const Parameter& p : parameters_) {
      // An empty value still needs a pointer: libpq reads none as NULL.
      values_.push_back(p.null           ? nullptr
                        : p.format == 0  ? p.bytes.c_str()
                        : p.view.empty() ? ""
                                         : p.view.data());
      lengths_.push_back(static_cast<int>(p.view.size()));
      formats_.push_back(p.format);
    }
    changes_ = 0;
    unread_.reset();
    if (prepared_.columns == 0 && database_.InTransaction()) {
      unread_ = database_.SendUnwaited(prepared_, values_.data(), lengths_.data(), formats_.data());
      state_ = State::Done;
      return;
    }
    rowsRead_ = 0;
    database_.SendStreamed(*this, prepared_, values_.data(), lengths_.data(), formats_.data(),
                           !prepared_.ReadWhole());
    state_ = State::Streaming;
  }

  // The next row of the stream: into row_, or kept behind the rows buffered. False at its end.
  bool ReadNext(bool buffer) {
    PGconn* connection = database_.Connection();
    while (PGresult* result = PQgetResult(connection)) {
      const ExecStatusType status = PQresultStatus(result);
      const int count =
          status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK ? PQntuples(result) : 0;
      if (count > 0) {
        auto rows = std::make_shared<ResultRows>(result);
        rowsRead_ += count;
        for (int i = buffer ? 0 : 1; i < count; ++i) buffered_.emplace_back(rows, i);
        if (!buffer) {
          rows_ = std::move(rows);
          row_ = rows_->result;
          index_ = 0;
        }
        return true;
      }
      if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        const char* tuples = PQcmdTuples(result);
        changes_ = *tuples ? std::strtoll(tuples, nullptr, 10) : 0;
        PQclear(result);
        continue;
      }
      const std::string message = Trimmed(PQresultErrorMessage(result));
      const bool lockWaitEnded = IsLockWaitEnded(result);
      PQclear(result);
      while (PGresult* rest = PQgetResult(connection)) PQclear(rest);
      state_ = State::Done;
      database_.StreamEnded(this);
      if (lockWaitEnded) throw LockWaitEnded(message);
      database_.Fail(message);
    }
    state_ = State::Done;
    database_.StreamEnded(this);
    if (PQstatus(connection) == CONNECTION_BAD) database_.Fail(PQerrorMessage(connection));
    ++prepared_.runs;
    prepared_.mostRows = std::max(prepared_.mostRows, rowsRead_);
    return false;
  }

  void ClearRow() {
    rows_.reset();
    row_ = nullptr;
    index_ = 0;
  }

  PostgresDatabase& database_;
  Prepared& prepared_;
  std::vector<Parameter> parameters_;
  std::vector<const char*> values_;
  std::vector<int> lengths_;
  std::vector<int> formats_;
  State state_ = State::Ready;
  PGresult* row_ = nullptr;  // the row read last: row index_ of rows_
  std::shared_ptr<ResultRows> rows_;
  int index_ = 0;
  std::deque<Row> buffered_;
  int64_t rowsRead_ = 0;
  std::shared_ptr<Unread> unread_;
  int64_t changes_ = 0;
  mutable std::vector<std::string> texts_;
};

PostgresDatabase::PostgresDatabase(const std::string& connection) {
  if (const auto problem = ConnectionProblem(connection)) throw DatabaseError(*problem);
  // Another importer waiting for this one's turn is told who holds it by this name.
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::string name = "quolar-viewer on " + std::string(host);
  const char* keywords[] = {"dbname", "fallback_application_name", nullptr};
  const std::string text = LibpqConnection(connection);
  const char* values[] = {text.c_str(), name.c_str(), nullptr};
  connection_ = PQconnectdbParams(keywords, values, 1);
  if (connection_ == nullptr) throw DatabaseError("out of memory for a connection");
  if (PQstatus(connection_) != CONNECTION_OK) {
    const std::string message = ConnectionFailure(PQerrorMessage(connection_));
    PQfinish(connection_);
    // libpq's own words: they name the server, never a password, and the text is not repeated.
    throw DatabaseError("cannot connect to the archive's server: " + message);
  }
  shownTarget_ = ShownTarget(connection);
  // Notices ("... already exists, skipping") are no business of the program's output.
  PQsetNoticeProcessor(
      connection_, [](void*, const char*) {}, nullptr);
  SetLockWait(std::chrono::seconds(60));
}

void PostgresDatabase::Reconnect() {
  if (PQstatus(connection_) != CONNECTION_BAD) return;
  if (inTransaction_) Fail(PQerrorMessage(connection_));
  // Nothing of the old session is read again: a query cut off ends without more rows.
  unread_.clear();
  if (streaming_ != nullptr) streaming_->Abandon();
  streaming_ = nullptr;
  PQreset(connection_);
  if (PQstatus(connection_) != CONNECTION_OK) {
    throw DatabaseError("cannot connect to " + shownTarget_ + ": " +
                        ConnectionFailure(PQerrorMessage(connection_)));
  }
  ++session_;
}

void PostgresDatabase::PrepareInSession(Prepared& prepared) {
  if (prepared.session == session_) return;
  MakeIdle();  // a statement waits for its answer outside the pipeline
  PGresult* result =
      PQprepare(connection_, prepared.name.c_str(), prepared.sql.c_str(), 0, nullptr);
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  const std::string message = Trimmed(PQresultErrorMessage(result));
  PQclear(result);
  if (!ok) Fail(message + " in: " + prepared.sql);
  prepared.session = session_;
}

PostgresDatabase::~PostgresDatabase() { PQfinish(connection_); }

void PostgresDatabase::Fail(const std::string& message) const {
  if (PQstatus(connection_) == CONNECTION_BAD) {
    throw DatabaseError("the connection to the archive's server was lost (" +
                        Trimmed(message.c_str()) + ")");
  }
  throw DatabaseError(message);
}

void PostgresDatabase::Fail(const PGresult* result) const {
  const std::string message = Trimmed(PQresultErrorMessage(result));
  if (IsLockWaitEnded(result)) throw LockWaitEnded(message);
  Fail(message.empty() ? Trimmed(PQerrorMessage(connection_)) : message);
}

void PostgresDatabase::MakeIdle() {
  if (streaming_ != nullptr) {
    PostgresStatement* statement = streaming_;
    streaming_ = nullptr;
    statement->ReadRest();
  }
  if (PQpipelineStatus(connection_) != PQ_PIPELINE_OFF) ReadUnread();
}

void PostgresDatabase::ReadUnread() {
  if (PQpipelineSync(connection_) != 1) Fail(PQerrorMessage(connection_));
  std::string failure;
  bool lockWaitEnded = false;
  for (const std::shared_ptr<Unread>& unread : unread_) {
    while (PGresult* result = PQgetResult(connection_)) {
      const ExecStatusType status = PQresultStatus(result);
      if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        const char* tuples = PQcmdTuples(result);
        unread->changes = *tuples ? std::strtoll(tuples, nullptr, 10) : 0;
      } else if (status == PGRES_FATAL_ERROR && failure.empty()) {
        failure = Trimmed(PQresultErrorMessage(result));
        lockWaitEnded = IsLockWaitEnded(result);
      }
      PQclear(result);
    }
    unread->read = true;
  }
  unread_.clear();
  // The answer to the sync itself.
  if (PGresult* result = PQgetResult(connection_)) PQclear(result);
  if (PQstatus(connection_) == CONNECTION_BAD) {
    Fail(failure.empty() ? Trimmed(PQerrorMessage(connection_)) : failure);
  }
  PQexitPipelineMode(connection_);
  if (lockWaitEnded) throw LockWaitEnded(failure);
  if (!failure.empty()) Fail(failure);
}

std::shared_ptr<Unread> PostgresDatabase::SendUnwaited(Prepared& prepared,
                                                       const char* const* values,
                                                       const int* lengths, const int* formats) {
  Reconnect();
  if (streaming_ != nullptr) MakeIdle();
  PrepareInSession(prepared);
  if (PQpipelineStatus(connection_) == PQ_PIPELINE_OFF && PQenterPipelineMode(connection_) != 1) {
    Fail(PQerrorMessage(connection_));
  }
  if (PQsendQueryPrepared(connection_, prepared.name.c_str(),
                          static_cast<int>(prepared.parameterTypes.size()), values, lengths,
                          formats, 1) != 1) {
    Fail(PQerrorMessage(connection_));
  }
  auto unread = std::make_shared<Unread>();
  unread_.push_back(unread);
  if (unread_.size() >= kMaxUnread) ReadUnread();
  return unread;
}

void PostgresDatabase::SendStreamed(PostgresStatement& statement, Prepared& prepared,
                                    const char* const* values, const int* lengths,
                                    const int* formats, bool oneAtATime) {
  Reconnect();
  MakeIdle();
  PrepareInSession(prepared);
  if (PQsendQueryPrepared(connection_, prepared.name.c_str(),
                          static_cast<int>(prepared.parameterTypes.size()), values, lengths,
                          formats, 1) != 1) {
    Fail(PQerrorMessage(connection_));
  }
  if (oneAtATime) PQsetSingleRowMode(connection_);
  streaming_ = &statement;
}

void PostgresDatabase::Execute(std::string_view sql) {
  Reconnect();
  MakeIdle();
  const std::string translated = PostgresDialect().Translate(sql);
  PGresult* result = PQexec(connection_, translated.c_str());
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const std::unique_ptr<PGresult, void (*)(PGresult*)> failed(result, PQclear);
    Fail(result);
  }
  PQclear(result);
}

std::unique_ptr<Statement> PostgresDatabase::Prepare(std::string_view sql) {
  const std::string translated = PostgresDialect().Translate(sql);
  auto found = prepared_.find(translated);
  if (found == prepared_.end()) {
    // May fail for what was sent before, or for a connection lost: then nothing of this one is
    // kept.
    Reconnect();
    MakeIdle();
    auto made = std::make_unique<Prepared>();
    made->name = "q" + std::to_string(++preparedCount_);
    made->sql = translated;
    PGresult* result = PQprepare(connection_, made->name.c_str(), translated.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string message = Trimmed(PQresultErrorMessage(result));
    PQclear(result);
    if (!ok) Fail(message + " in: " + translated);
    made->session = session_;
    PGresult* description = PQdescribePrepared(connection_, made->name.c_str());
    if (PQresultStatus(description) != PGRES_COMMAND_OK) {
      const std::string problem = Trimmed(PQresultErrorMessage(description));
      PQclear(description);
      Fail(problem);
    }
    for (int i = 0; i < PQnparams(description); ++i) {
      made->parameterTypes.push_back(PQparamtype(description, i));
    }
    made->columns = PQnfields(description);
    PQclear(description);
    found = prepared_.emplace(translated, std::move(made)).first;
  }
  return std::make_unique<PostgresStatement>(*this, *found->second);
}

void PostgresDatabase::BeginWrite() {
  // Sent on with the statements after it: the first that returns rows waits for them all.
  MakeIdle();
  if (PQenterPipelineMode(connection_) != 1 ||
      PQsendQueryParams(connection_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 1) != 1) {
    Fail(PQerrorMessage(connection_));
  }
  unread_.push_back(std::make_shared<Unread>());
  inTransaction_ = true;
}

void PostgresDatabase::Commit() {
  MakeIdle();
  inTransaction_ = false;
  PGresult* result = PQexec(connection_, "COMMIT");
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  const std::string status = PQcmdStatus(result);
  const std::string message = Trimmed(PQresultErrorMessage(result));
  PQclear(result);
  if (!ok) Fail(message.empty() ? Trimmed(PQerrorMessage(connection_)) : message);
  if (status != "COMMIT") throw DatabaseError("the transaction failed and was rolled back");
}

void PostgresDatabase::Rollback() {
  inTransaction_ = false;
  // A lost connection took its transaction with it.
  if (PQstatus(connection_) == CONNECTION_BAD) return;
  try {
    MakeIdle();
  } catch (const DatabaseError&) {
    // The failure is why the transaction is rolled back: it was told already.
  }
  Execute("ROLLBACK");
}

void PostgresDatabase::SetLockWait(std::chrono::milliseconds wait) {
  Execute("SET lock_timeout = " + std::to_string(std::max<int64_t>(wait.count(), 1)));
}

bool PostgresDatabase::ChangedElsewhere() {
  if (listening_ != session_ || PQstatus(connection_) != CONNECTION_OK) {
    // A new session listens again: what it missed meanwhile counts as a change.
    Execute("LISTEN quolar_archive");
    listening_ = session_;
    return true;
  }
  if (streaming_ == nullptr && unread_.empty() && PQconsumeInput(connection_) == 0) return true;
  bool changed = false;
  while (PGnotify* notice = PQnotifies(connection_)) {
    changed = true;
    PQfreemem(notice);
  }
  return changed;
}

std::string PostgresDatabase::WriteLockHolder() {
  // The writer's turn is the one row of writer_turn, locked FOR UPDATE: its holder holds a
  // RowShareLock on the table until its transaction ends.
  auto holder = Prepare(
      "SELECT a.pid, COALESCE(a.application_name, ''), COALESCE(a.usename::text, ''), "
      "COALESCE(CAST(EXTRACT(EPOCH FROM now() - a.xact_start) AS BIGINT), -1) "
      "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
      "WHERE l.relation = to_regclass('writer_turn') AND l.mode = 'RowShareLock' AND l.granted "
      "AND l.pid <> pg_backend_pid() LIMIT 1");
  if (!holder->Step()) return {};
  std::string who(holder->Bytes(1));
  if (who.empty()) who = "a program";
  if (!holder->Bytes(2).empty()) who += " as role " + std::string(holder->Bytes(2));
  who += " (server process " + std::to_string(holder->Integer(0));
  if (holder->Integer(3) >= 0) {
    who += ", in its transaction for " + std::to_string(holder->Integer(3)) + " s";
  }
  return who + ")";
}

namespace {

// Whether a value goes into a column of this type as COPY's binary form writes it.
bool Fits(RowValue::Kind kind, Oid type) {
  switch (kind) {
    case RowValue::Kind::Null:
      return true;
    case RowValue::Kind::Integer:
      return type == kInt8 || type == kInt4;
    case RowValue::Kind::Real:
      return type == kFloat8;
    case RowValue::Kind::Text:
    case RowValue::Kind::Blob:
      return IsTextual(type);
  }
  return false;
}

void PutField(std::string& out, const RowValue& value, Oid type) {
  std::string bytes;
  switch (value.kind) {
    case RowValue::Kind::Null:
      PutBigEndian(bytes, 0xFFFFFFFFu, 4);  // length -1
      out += bytes;
      return;
    case RowValue::Kind::Integer:
      PutBigEndian(bytes, std::bit_cast<uint64_t>(value.integer), type == kInt8 ? 8 : 4);
      break;
    case RowValue::Kind::Real:
      PutBigEndian(bytes, std::bit_cast<uint64_t>(value.real), 8);
      break;
    case RowValue::Kind::Text:
    case RowValue::Kind::Blob:
      bytes = value.bytes;
      break;
  }
  std::string length;
  PutBigEndian(length, bytes.size(), 4);
  out += length;
  out += bytes;
}

}  // namespace

bool PostgresDatabase::CopyRows(std::string_view into, std::span<const RowValue> values) {
  const std::string target(into);
  auto columns = copyColumns_.find(target);
  if (columns == copyColumns_.end()) {
    // The column types, as a query of them describes them.
    MakeIdle();
    const size_t open = target.find('(');
    if (open == std::string::npos || target.back() != ')') return false;
    const std::string sql = "SELECT " + target.substr(open + 1, target.size() - open - 2) +
                            " FROM " + target.substr(0, open);
    const std::string name = "c" + std::to_string(++preparedCount_);
    PGresult* made = PQprepare(connection_, name.c_str(), sql.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    PQclear(made);
    if (!ok) return false;
    PGresult* description = PQdescribePrepared(connection_, name.c_str());
    std::vector<Oid> types;
    for (int i = 0; i < PQnfields(description); ++i) types.push_back(PQftype(description, i));
    PQclear(description);
    columns = copyColumns_.emplace(target, std::move(types)).first;
  }
  const std::vector<Oid>& types = columns->second;
  if (types.empty() || values.size() % types.size() != 0) return false;
  for (size_t i = 0; i < values.size(); ++i) {
    if (!Fits(values[i].kind, types[i % types.size()])) return false;
  }
  // COPY's binary form: a header, each row its field count and fields, a trailer.
  copyData_.assign("PGCOPY\n\377\r\n\0", 11);
  copyData_.append(8, '\0');  // flags, header extension
  std::string count;
  PutBigEndian(count, types.size(), 2);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i % types.size() == 0) copyData_ += count;
    PutField(copyData_, values[i], types[i % types.size()]);
  }
  copyData_ += "\xFF\xFF";
  MakeIdle();
  PGresult* started =
      PQexec(connection_, ("COPY " + target + " FROM STDIN (FORMAT binary)").c_str());
  if (PQresultStatus(started) != PGRES_COPY_IN) {
    const std::unique_ptr<PGresult, void (*)(PGresult*)> failed(started, PQclear);
    Fail(started);
  }
  PQclear(started);
  if (PQputCopyData(connection_, copyData_.data(), static_cast<int>(copyData_.size())) != 1 ||
      PQputCopyEnd(connection_, nullptr) != 1) {
    Fail(PQerrorMessage(connection_));
  }
  PGresult* ended = PQgetResult(connection_);
  const bool copied = PQresultStatus(ended) == PGRES_COMMAND_OK;
  if (!copied) {
    const std::unique_ptr<PGresult, void (*)(PGresult*)> failed(ended, PQclear);
    while (PGresult* rest = PQgetResult(connection_)) PQclear(rest);
    Fail(ended);
  }
  PQclear(ended);
  while (PGresult* rest = PQgetResult(connection_)) PQclear(rest);
  return true;
}

bool PostgresDatabase::ReadOnly() {
  Reconnect();
  MakeIdle();
  PGresult* result = PQexec(connection_, "SHOW transaction_read_only");
  const bool readOnly = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 &&
                        std::strcmp(PQgetvalue(result, 0, 0), "on") == 0;
  PQclear(result);
  return readOnly;
}

}  // namespace

std::unique_ptr<Database> OpenPostgresDatabase(const std::string& connection) {
  return std::make_unique<PostgresDatabase>(connection);
}

}  // namespace archive
