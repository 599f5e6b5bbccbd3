#include "LogFileImport.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_set>
#include <vector>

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
using telemetry::LineReader;
using telemetry::LogKind;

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

void SkipLines(const LogFile& file, const std::vector<uint64_t>& lines, const std::string& reason,
               std::vector<SkippedFile>& skipped) {
  for (uint64_t line : lines) skipped.push_back({file.shown, reason, line});
}

const std::string kOverlong = "a line longer than 16 MiB";

void TakeRealtimeLines(Database& database, LineReader& reader, int64_t fileId, int64_t stationId,
                       const SightingBatch* prefetched, ImportListener& listener,
                       ReducedDataChanges& reduced, std::vector<double>& touched,
                       FileCounts& counts, std::vector<uint64_t>& overlong) {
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
    more = FillSightings(reader, batch, overlong);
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

// WOD and HRD entries go in a few hundred at a time (a day's log at once: each statement is a
// round trip to a server); the database says which of them it did not hold yet, and only those
// count and enter the reduced data.
class EntryWriter {
 public:
  static constexpr size_t kAtOnce = 256;

  EntryWriter(Database& database, LogKind log, ReducedDataChanges& reduced, FileCounts& counts)
      : database_(database), log_(log), reduced_(reduced), counts_(counts) {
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
    Statement& insert = InsertOf(taken_);
    insert.Reset();
    for (size_t i = 0; i < taken_; ++i) {
      const Entry& entry = batch_[i];
      const int first = static_cast<int>(4 * i) + 1;
      insert.Bind(first, static_cast<int64_t>(LogNumber(log_)));
      insert.BindBlobInPlace(first + 1, entry.label);
      insert.BindBlobInPlace(first + 2, entry.encoded);
      insert.Bind(first + 3, entry.time);
    }
    inserted_.clear();
    while (insert.Step()) inserted_.insert(Key(insert.Bytes(0), insert.Bytes(1)));
    insert.Reset();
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

  // The INSERT of count entries, prepared once a file.
  Statement& InsertOf(size_t count) {
    std::unique_ptr<Statement>& insert = inserts_[count];
    if (!insert) {
      std::string rows = "(?, ?, ?, ?)";
      for (size_t i = 1; i < count; ++i) rows += ", (?, ?, ?, ?)";
      insert =
          database_.Prepare("INSERT INTO entries (kind, time_label, vals, time) VALUES " + rows +
                            " ON CONFLICT (kind, time_label, vals) DO NOTHING "
                            "RETURNING time_label, vals");
    }
    return *insert;
  }

  static std::string Key(std::string_view label, std::string_view encoded) {
    return std::to_string(label.size()) + ":" + std::string(label) + std::string(encoded);
  }

  Database& database_;
  LogKind log_;
  ReducedDataChanges& reduced_;
  FileCounts& counts_;
  std::map<size_t, std::unique_ptr<Statement>> inserts_;
  std::vector<Entry> batch_;
  size_t taken_ = 0;
  std::unordered_set<std::string> inserted_;
  std::vector<double> series_;
};

void TakeOrbitLines(Database& database, LineReader& reader, LogKind log, ImportListener& listener,
                    ReducedDataChanges& reduced, FileCounts& counts,
                    std::vector<uint64_t>& overlong, std::vector<uint64_t>& longLabels) {
  const int valueCount = telemetry::TypeOf(log).valueCount;
  EntryWriter writer(database, log, reduced, counts);
  std::vector<double> values;
  std::string_view line;
  std::string_view label;
  while (reader.Next(line)) {
    listener.LineRead(reader.LineNumber());
    if (reader.Overlong()) {
      overlong.push_back(reader.LineNumber());
      continue;
    }
    SplitEntry(line, valueCount, label, values);
    if (label.size() > kLongestTimeLabel) {
      longLabels.push_back(reader.LineNumber());
      continue;
    }
    writer.Add(label, values);
  }
  writer.Flush();
}

}  // namespace

FileImportResult ImportLogFile(Database& database, const LogFile& file, LogKind log,
                               const std::string& station,
                               std::map<std::string, int64_t>& stationIds, ImportListener& listener,
                               const std::optional<PrefetchedLines>& prefetched) {
  WriteTransaction transaction(database);
  if (!database.SqlDialect().writerTurn.empty()) {
    database.Prepare(database.SqlDialect().writerTurn)->Step();  // sent on with what follows
  }

  // The reading this one goes on from: the newest, while the file at the path is the one it read
  // and still holds what it read. Never an older one: a log written anew with what an earlier
  // reading held would have its lines kept under a reading that is no longer the file's.
  const std::vector<FileRow> rows = FileRowsOf(database, file);
  FileCursor cursor;
  std::optional<LineReader> reader;
  const FileRow* resumed = nullptr;
  if (!rows.empty()) {
    const FileRow& newest = rows.front();
    cursor = newest.cursor;
    reader.emplace(file.path, cursor, telemetry::UnfinishedLine::HoldBack, kLongestLine);
    if (!reader->IsOpen()) return {};
    // Restarted: another file, or one shorter than what was read. Without a digest (kept by an
    // older program): the same file while it is as long.
    if (!reader->Restarted() &&
        (!newest.digest || DigestBefore(*reader, newest.cursor.readOffset) == newest.digest)) {
      resumed = &newest;
    }
  }
  const SightingBatch* ahead = nullptr;
  std::vector<uint64_t> overlong;
  if (resumed == nullptr) {
    // Read from the start, or from where the reading ahead stopped while the file holds what it
    // read.
    cursor = prefetched && rows.empty() ? prefetched->cursor : FileCursor{};
    reader.emplace(file.path, cursor, telemetry::UnfinishedLine::HoldBack, kLongestLine);
    if (!reader->IsOpen()) return {};
    if (prefetched && rows.empty() && !reader->Restarted()) {
      if (DigestBefore(*reader, reader->Place()) == prefetched->digest) {
        ahead = prefetched->batch;
        overlong = prefetched->overlong;
      } else {
        reader->Restart();
      }
    } else if (!reader->Restarted() && reader->Place() > 0) {
      reader->Restart();
    }
  }
  const std::string head = HeadOf(*reader);
  const auto known = stationIds.find(station);
  const int64_t stationId =
      known != stationIds.end() ? known->second : StationId(database, station);
  const int64_t fileId =
      resumed ? resumed->id : AddFileRow(database, file, rows, *cursor.identity, log, stationId);

  FileImportResult result{true, {}, {}};
  ReducedDataChanges reduced;
  std::vector<double> touched;
  std::vector<uint64_t> longLabels;
  if (telemetry::TypeOf(log).layout == telemetry::RecordLayout::Frame) {
    TakeRealtimeLines(database, *reader, fileId, stationId, ahead, listener, reduced, touched,
                      result.counts, overlong);
  } else {
    TakeOrbitLines(database, *reader, log, listener, reduced, result.counts, overlong, longLabels);
  }
  const uint64_t place = reader->Place();
  const std::optional<uint64_t> digest = DigestBefore(*reader, place, head);
  reader.reset();
  if (!digest) {
    // Cut shorter while it was read: nothing of this reading is kept, the next import reads the
    // file as it is then.
    result.counts = {};
    result.skipped.push_back(
        {file.shown, "cut shorter while it was read (the next import reads it again)", 0});
    return result;
  }
  if (!resumed || place != resumed->cursor.readOffset ||
      cursor.linesTaken != resumed->cursor.linesTaken || digest != resumed->digest) {
    KeepPlace(database, fileId, place, cursor.linesTaken, *digest);
  }
  const std::vector<int64_t> touchedBuckets = reduced.Touched(log);
  reduced.Apply(database);
  UpdateChannelBuckets(database, log, touchedBuckets);
  if (!touched.empty()) UpdateSegments(database, std::move(touched));
  listener.FileWritten();
  if (!database.SqlDialect().changeNotice.empty()) {
    database.Execute(database.SqlDialect().changeNotice);
  }
  transaction.Commit();
  stationIds.emplace(station, stationId);
  SkipLines(file, overlong, kOverlong, result.skipped);
  SkipLines(file, longLabels,
            "a time label longer than " + std::to_string(kLongestTimeLabel) + " bytes",
            result.skipped);
  return result;
}

}  // namespace archive
