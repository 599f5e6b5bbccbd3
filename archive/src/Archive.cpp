#include "archive/Archive.h"

#include <algorithm>
#include <cmath>

#include "archive/Connection.h"

#include "EntryValues.h"
#include "PassSegments.h"
#include "Schema.h"
#include "SeriesLayout.h"
#include "telemetry/LogTypes.h"

namespace archive {

using telemetry::LogKind;

Archive::Archive(std::unique_ptr<Database> database) : database_(std::move(database)) {
  PrepareSchema(*database_);
}

Archive::~Archive() = default;

std::unique_ptr<Archive> Archive::OpenSqlite(const std::string& path) {
  return std::make_unique<Archive>(OpenSqliteDatabase(path));
}

std::unique_ptr<Database> OpenDatabase(const std::string& target) {
  return KindOf(target) == ArchiveKind::PostgresServer ? OpenPostgresDatabase(target)
                                                       : OpenSqliteDatabase(target);
}

std::unique_ptr<Archive> Archive::Open(const std::string& target) {
  return std::make_unique<Archive>(OpenDatabase(target));
}

bool Archive::MayImport() {
  if (database_->ReadOnly()) return false;
  const std::string_view check = database_->SqlDialect().mayImport;
  if (check.empty()) return true;
  auto may = database_->Prepare(check);
  return may->Step() && may->Integer(0) != 0;
}

std::vector<Pass> Archive::Passes(double passGap) { return ListPasses(*database_, passGap); }

std::optional<std::pair<double, double>> Archive::Span(LogKind log) {
  // One aggregate a query: each is then one step along the time index, not a scan.
  std::unique_ptr<Statement> span;
  if (telemetry::TypeOf(log).layout == telemetry::RecordLayout::Frame) {
    span =
        database_->Prepare("SELECT (SELECT MIN(time) FROM frames), (SELECT MAX(time) FROM frames)");
  } else {
    span = database_->Prepare(
        "SELECT (SELECT MIN(time) FROM entries WHERE kind = ?), "
        "(SELECT MAX(time) FROM entries WHERE kind = ?)");
    span->Bind(1, static_cast<int64_t>(LogNumber(log)));
    span->Bind(2, static_cast<int64_t>(LogNumber(log)));
  }
  if (!span->Step() || span->IsNull(0)) return std::nullopt;
  return std::pair(span->Real(0), span->Real(1));
}

std::vector<std::string> Archive::FrameLines(double from, double to) {
  auto frames = database_->Prepare(
      "SELECT line FROM frames WHERE time >= ? AND time <= ? ORDER BY time, line");
  frames->Bind(1, from);
  frames->Bind(2, to);
  std::vector<std::string> lines;
  while (frames->Step()) lines.emplace_back(frames->Bytes(0));
  return lines;
}

std::vector<ArchivedEntry> Archive::Entries(LogKind log, double from, double to) {
  auto entries = database_->Prepare(
      "SELECT time_label, vals FROM entries WHERE kind = ? AND time >= ? AND time <= ? "
      "ORDER BY time, time_label, vals");
  entries->Bind(1, static_cast<int64_t>(LogNumber(log)));
  entries->Bind(2, from);
  entries->Bind(3, to);
  std::vector<ArchivedEntry> list;
  while (entries->Step()) {
    ArchivedEntry& entry = list.emplace_back();
    entry.timeLabel = std::string(entries->Bytes(0));
    DecodeEntryValues(entries->Bytes(1), entry.values);
  }
  return list;
}

ArchiveTotals Archive::Totals() {
  auto count = [this](std::string_view sql) {
    auto statement = database_->Prepare(sql);
    statement->Step();
    return statement->Integer(0);
  };
  return {count("SELECT COUNT(*) FROM frames"), count("SELECT COUNT(*) FROM sightings"),
          count("SELECT COUNT(*) FROM entries WHERE kind = 1"),
          count("SELECT COUNT(*) FROM entries WHERE kind = 2"),
          count("SELECT COUNT(*) FROM files")};
}

}  // namespace archive
