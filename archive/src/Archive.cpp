#include "archive/Archive.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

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

namespace {

namespace fs = std::filesystem;

// Makes the archive in a file of its own beside path and links it into place only when whole:
// a program that finds the file finds an archive, and of two programs making it at once the
// second finds the first one's.
void MakeSqliteArchive(const std::string& path) {
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    throw DatabaseError("cannot make the archive " + path + ": the folder " + folder.string() +
                        " does not exist");
  }
  std::random_device random;
  const std::string made =
      path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(random());
  const auto removeMade = [&made] {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(made + suffix, ignored);
  };
  try {
    Archive archive(OpenSqliteDatabase(made, SqliteAccess::Create));
  } catch (const DatabaseError& error) {
    removeMade();
    throw DatabaseError("cannot make the archive " + path + ": " + error.what());
  }
  fs::create_hard_link(made, path, error);
  if (error && error != std::errc::file_exists && !fs::exists(path)) {
    // A file system without hard links: the same, but for a moment in which two may race.
    fs::rename(made, path, error);
    if (error) {
      removeMade();
      throw DatabaseError("cannot make the archive " + path + ": " + error.message());
    }
  }
  removeMade();
}

// Whether this user may write the file and make the write-ahead log beside it.
bool MayWrite(const std::string& path) {
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return ::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::unique_ptr<Archive> Archive::OpenSqlite(const std::string& path, IfMissing missing) {
  std::error_code error;
  if (!fs::exists(path, error) && !fs::is_symlink(path, error)) {
    if (missing == IfMissing::Refuse) {
      throw DatabaseError("there is no archive at " + path +
                          " (an import makes it; nothing was made now)");
    }
    MakeSqliteArchive(path);
  }
  // Looked at first without writing a byte: a file that is no archive stays as it was.
  std::unique_ptr<Database> reading = OpenSqliteDatabase(path, SqliteAccess::ReadOnly);
  const int version = [&] {
    try {
      return InspectSchema(*reading);
    } catch (const DatabaseError& refused) {
      throw DatabaseError(path + ": " + refused.what());
    }
  }();
  if (version == 0) {
    throw DatabaseError(path +
                        " holds no archive (it is empty); it is left as it is: remove it, or name "
                        "another file, to make an archive");
  }
  if (!MayWrite(path)) {
    // Read as it is; an archive that needs an upgrade says so when it is opened.
    return std::make_unique<Archive>(std::move(reading));
  }
  reading.reset();
  return std::make_unique<Archive>(OpenSqliteDatabase(path, SqliteAccess::ReadWrite));
}

std::unique_ptr<Archive> Archive::Open(const std::string& target, IfMissing missing) {
  if (KindOf(target) == ArchiveKind::SqliteFile) return OpenSqlite(target, missing);
  return std::make_unique<Archive>(OpenPostgresDatabase(target));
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

bool Archive::ChangedElsewhere() { return database_->ChangedElsewhere(); }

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
