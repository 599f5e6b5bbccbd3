#include "LogFileImport.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_set>

#include "ChannelBuckets.h"
#include "EntryValues.h"
#include "FrameMerger.h"
#include "PassSegments.h"
#include "ReducedData.h"
#include "SeriesLayout.h"
#include "SightingBatch.h"
#include "telemetry/LineReader.h"
#include "telemetry/LogTypes.h"
#include "telemetry/NumericValue.h"
#include "telemetry/UtcTime.h"

namespace archive {
namespace {

using telemetry::FileCursor;
using telemetry::FileIdentity;
using telemetry::LineReader;
using telemetry::LogKind;

struct FileRow {
  int64_t id = 0;
  FileCursor cursor;
};

int64_t AsInteger(uint64_t value) { return std::bit_cast<int64_t>(value); }

std::optional<FileRow> FindFile(Database& database, const std::string& path,
                                const std::optional<FileIdentity>& identity) {
  auto find =
      database.Prepare(identity ? "SELECT id, device, inode, read_offset, lines_taken FROM files "
                                  "WHERE path = ? AND device = ? AND inode = ?"
                                : "SELECT id, device, inode, read_offset, lines_taken FROM files "
                                  "WHERE path = ? ORDER BY id DESC LIMIT 1");
  find->Bind(1, std::string_view(path));
  if (identity) {
    find->Bind(2, AsInteger(identity->device));
    find->Bind(3, AsInteger(identity->number));
  }
  if (!find->Step()) return std::nullopt;
  FileRow row;
  row.id = find->Integer(0);
  row.cursor.identity = FileIdentity{std::bit_cast<uint64_t>(find->Integer(1)),
                                     std::bit_cast<uint64_t>(find->Integer(2))};
  row.cursor.readOffset = static_cast<uint64_t>(find->Integer(3));
  row.cursor.linesTaken = static_cast<uint64_t>(find->Integer(4));
  return row;
}

int64_t StationId(Database& database, const std::string& name) {
  auto add =
      database.Prepare("INSERT INTO stations (name) VALUES (?) ON CONFLICT (name) DO NOTHING");
  add->Bind(1, std::string_view(name));
  add->Step();
  auto find = database.Prepare("SELECT id FROM stations WHERE name = ?");
  find->Bind(1, std::string_view(name));
  find->Step();
  return find->Integer(0);
}

int64_t AddFile(Database& database, const std::string& path, const FileIdentity& identity,
                LogKind log, int64_t stationId) {
  auto add = database.Prepare(
      "INSERT INTO files (path, device, inode, kind, station_id, read_offset, lines_taken) "
      "VALUES (?, ?, ?, ?, ?, 0, 0){RETURNING_ID}");
  add->Bind(1, std::string_view(path));
  add->Bind(2, AsInteger(identity.device));
  add->Bind(3, AsInteger(identity.number));
  add->Bind(4, static_cast<int64_t>(LogNumber(log)));
  add->Bind(5, stationId);
  add->Step();
  return add->InsertedId();
}

void KeepPlace(Database& database, int64_t fileId, const FileCursor& cursor) {
  auto keep = database.Prepare("UPDATE files SET read_offset = ?, lines_taken = ? WHERE id = ?");
  keep->Bind(1, static_cast<int64_t>(cursor.readOffset - cursor.pending.size()));
  keep->Bind(2, static_cast<int64_t>(cursor.linesTaken));
  keep->Bind(3, fileId);
  keep->Step();
}

// Line numbers the archive already holds for a file that was cut shorter and is read again.
std::unordered_set<uint64_t> LinesHeld(Database& database, int64_t fileId) {
  std::unordered_set<uint64_t> lines;
  auto held = database.Prepare("SELECT line_number FROM sightings WHERE file_id = ?");
  held->Bind(1, fileId);
  while (held->Step()) lines.insert(static_cast<uint64_t>(held->Integer(0)));
  return lines;
}

void TakeRealtimeLines(Database& database, LineReader& reader, int64_t fileId, int64_t stationId,
                       const std::unordered_set<uint64_t>& held, const SightingBatch* prefetched,
                       ImportListener& listener, ReducedDataChanges& reduced,
                       std::vector<double>& touched, FileCounts& counts) {
  FrameMerger merger(database, fileId, stationId, reduced, touched);
  // Lines read ahead were read from the file's start, up to the reader's place.
  uint64_t told = prefetched != nullptr ? 0 : reader.LineNumber();
  const auto tell = [&](uint64_t upTo) {
    while (told < upTo) listener.LineRead(++told);
  };
  if (prefetched != nullptr) {
    tell(reader.LineNumber());
    if (prefetched->count > 0) merger.Take(prefetched->Taken());
  }
  SightingBatch batch;
  bool more = true;
  while (more) {
    more = FillSightings(reader, held, batch);
    tell(reader.LineNumber());
    if (batch.count > 0) merger.Take(batch.Taken());
  }
  counts.framesNew = merger.FramesNew();
  counts.framesDuplicate = merger.FramesDuplicate();
}

// The WOD and HRD line rule: the time label before the first comma, the values after it; a
// line without a comma has no time label and is all values.
void SplitEntry(std::string_view line, int valueCount, std::string_view& label,
                std::vector<double>& values) {
  const size_t comma = line.find(',');
  label = comma == std::string_view::npos ? std::string_view() : line.substr(0, comma);
  std::string_view rest = comma == std::string_view::npos ? line : line.substr(comma + 1);
  values.assign(static_cast<size_t>(valueCount) + 1, 0.0);
  if (rest.empty()) return;
  for (int k = 1; k <= valueCount; ++k) {
    const size_t next = rest.find(',');
    values[static_cast<size_t>(k)] = telemetry::NumericValue(rest.substr(0, next));
    if (next == std::string_view::npos) break;
    rest.remove_prefix(next + 1);
  }
}

// WOD and HRD entries go in a few dozen at a time; the database says which of them it did not
// hold yet, and only those count and enter the reduced data.
class EntryWriter {
 public:
  static constexpr size_t kAtOnce = 64;

  EntryWriter(Database& database, LogKind log, ReducedDataChanges& reduced, FileCounts& counts)
      : log_(log), reduced_(reduced), counts_(counts) {
    std::string rows = "(?, ?, ?, ?)";
    for (size_t i = 1; i < kAtOnce; ++i) rows += ", (?, ?, ?, ?)";
    insert_ = database.Prepare("INSERT INTO entries (kind, time_label, vals, time) VALUES " + rows +
                               " ON CONFLICT (kind, time_label, vals) DO NOTHING "
                               "RETURNING time_label, vals");
    batch_.resize(kAtOnce);
  }

  void Add(std::string_view label, const std::vector<double>& values) {
    Entry& entry = batch_[taken_++];
    entry.label.assign(label);
    entry.values = values;
    entry.encoded = EncodeEntryValues(values);
    entry.time = telemetry::ParseUtcTime(label);
    if (taken_ == kAtOnce) Flush();
  }

  void Flush() {
    if (taken_ == 0) return;
    insert_->Reset();
    for (size_t i = 0; i < kAtOnce; ++i) {
      // A short batch repeats its last entry, which the database takes once.
      const Entry& entry = batch_[std::min(i, taken_ - 1)];
      const int first = static_cast<int>(4 * i) + 1;
      insert_->Bind(first, static_cast<int64_t>(LogNumber(log_)));
      insert_->BindBlobInPlace(first + 1, entry.label);
      insert_->BindBlobInPlace(first + 2, entry.encoded);
      insert_->Bind(first + 3, entry.time);
    }
    inserted_.clear();
    while (insert_->Step()) inserted_.insert(Key(insert_->Bytes(0), insert_->Bytes(1)));
    insert_->Reset();
    for (size_t i = 0; i < taken_; ++i) {
      const Entry& entry = batch_[i];
      // The first of equal entries is the one inserted.
      const auto found = inserted_.find(Key(entry.label, entry.encoded));
      if (found == inserted_.end()) continue;
      inserted_.erase(found);
      ++counts_.entriesNew;
      if (entry.time) {
        OrbitSeriesValues(log_, entry.values, series_);
        reduced_.Add(log_, *entry.time, series_);
      }
    }
    taken_ = 0;
  }

 private:
  struct Entry {
    std::string label;
    std::vector<double> values;
    std::string encoded;
    std::optional<double> time;
  };

  static std::string Key(std::string_view label, std::string_view encoded) {
    return std::to_string(label.size()) + ":" + std::string(label) + std::string(encoded);
  }

  LogKind log_;
  ReducedDataChanges& reduced_;
  FileCounts& counts_;
  std::unique_ptr<Statement> insert_;
  std::vector<Entry> batch_;
  size_t taken_ = 0;
  std::unordered_set<std::string> inserted_;
  std::vector<double> series_;
};

void TakeOrbitLines(Database& database, LineReader& reader, LogKind log, ImportListener& listener,
                    ReducedDataChanges& reduced, FileCounts& counts) {
  const int valueCount = telemetry::TypeOf(log).valueCount;
  EntryWriter writer(database, log, reduced, counts);
  std::vector<double> values;
  std::string_view line;
  std::string_view label;
  while (reader.Next(line)) {
    listener.LineRead(reader.LineNumber());
    SplitEntry(line, valueCount, label, values);
    writer.Add(label, values);
  }
  writer.Flush();
}

}  // namespace

bool IsKnownFile(Database& database, const std::string& path) {
  auto find = database.Prepare("SELECT 1 FROM files WHERE path = ? LIMIT 1");
  find->Bind(1, std::string_view(path));
  return find->Step();
}

FileImportResult ImportLogFile(Database& database, const std::string& path, LogKind log,
                               const std::string& station, ImportListener& listener,
                               const std::optional<PrefetchedLines>& prefetched) {
  WriteTransaction transaction(database);
  if (!database.SqlDialect().writerTurn.empty()) database.Execute(database.SqlDialect().writerTurn);

  std::optional<FileRow> row = FindFile(database, path, std::nullopt);
  // What was read ahead serves a file the archive does not know yet.
  const SightingBatch* ahead = !row && prefetched ? prefetched->batch : nullptr;
  FileCursor cursor = row ? row->cursor : ahead ? prefetched->cursor : FileCursor{};
  std::optional<LineReader> reader;
  reader.emplace(path, cursor, telemetry::UnfinishedLine::HoldBack);
  if (!reader->IsOpen()) return {};
  bool cutShorter = false;
  if (reader->Restarted()) {
    ahead = nullptr;  // replaced since it was read ahead: the new file is read from its start
    // Another file at the path (replaced), or the same one cut shorter and written again.
    cutShorter = row && row->cursor.identity == cursor.identity;
    if (!cutShorter) {
      row = FindFile(database, path, cursor.identity);
      if (row) {  // a file this path held before: go on where it stopped
        cursor = row->cursor;
        reader.emplace(path, cursor, telemetry::UnfinishedLine::HoldBack);
        if (!reader->IsOpen()) return {};
        cutShorter = reader->Restarted();
      }
    }
  }
  const int64_t stationId = StationId(database, station);
  const int64_t fileId = row ? row->id : AddFile(database, path, *cursor.identity, log, stationId);

  FileImportResult result{true, {}};
  ReducedDataChanges reduced;
  std::vector<double> touched;
  if (telemetry::TypeOf(log).layout == telemetry::RecordLayout::Frame) {
    const std::unordered_set<uint64_t> held =
        cutShorter ? LinesHeld(database, fileId) : std::unordered_set<uint64_t>();
    TakeRealtimeLines(database, *reader, fileId, stationId, held, ahead, listener, reduced, touched,
                      result.counts);
  } else {
    TakeOrbitLines(database, *reader, log, listener, reduced, result.counts);
  }
  reader.reset();  // leaves an unfinished last line in the cursor, outside the place kept
  const bool moved = !row || cursor.readOffset - cursor.pending.size() != row->cursor.readOffset ||
                     cursor.linesTaken != row->cursor.linesTaken;
  if (moved) KeepPlace(database, fileId, cursor);
  const std::vector<int64_t> touchedBuckets = reduced.Touched(log);
  reduced.Apply(database);
  UpdateChannelBuckets(database, log, touchedBuckets);
  if (!touched.empty()) UpdateSegments(database, std::move(touched));
  transaction.Commit();
  return result;
}

}  // namespace archive
