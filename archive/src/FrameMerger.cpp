#include "FrameMerger.h"

#include <xxhash.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "RealtimeColumns.h"
#include "SeriesLayout.h"
#include "StationSet.h"
#include "telemetry/Records.h"

namespace archive {
namespace {

std::string_view PayloadOfLine(std::string_view line) {
  std::string_view payload;
  ForEachRealtimeColumn(line, [&payload](int c, std::string_view text) {
    if (c == telemetry::kPayloadField) payload = text;
  });
  return payload;
}

// A frame is found under every slot its reach [time - 30 s, last + 30 s] touches, so a sighting
// looks under its own slot only.
constexpr double kSlotSeconds = 60;

// The lines of a batch's candidate frames are read this many at a time.
constexpr int kLinesAtOnce = 512;

int64_t SlotOf(double time) { return static_cast<int64_t>(std::floor(time / kSlotSeconds)); }

uint64_t SlotKey(uint64_t hash, int64_t slot) {
  return hash ^ (static_cast<uint64_t>(slot) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

uint64_t PayloadHash(std::string_view payload) {
  return XXH3_64bits(payload.data(), payload.size());
}
int64_t PayloadKey(uint64_t hash) { return std::bit_cast<int64_t>(hash); }

FrameMerger::FrameMerger(Database& database, int64_t fileId, int64_t stationId,
                         ReducedDataChanges& reduced, std::vector<double>& touchedTimes)
    : fileId_(fileId),
      stationId_(stationId),
      reduced_(reduced),
      touched_(touchedTimes),
      checked_(!database.SqlDialect().checkedMerges.empty()),
      // Ids are given here rather than by the database, so that inserts need no answer back.
      newFrames_(database,
                 "INSERT INTO frames (id, time, last_time, payload_hash, stations, line) VALUES ",
                 "(?, ?, ?, ?, ?, ?)"),
      newSightings_(database, "INSERT INTO sightings (file_id, line_number, frame_id) VALUES ",
                    "(?, ?, ?)"),
      // Typed, since a VALUES list gives its columns no type of their own on every database.
      changedFrames_(database,
                     "UPDATE frames SET time = v.column2, last_time = v.column3, stations = "
                     "v.column4 FROM (VALUES ",
                     "(CAST(? AS BIGINT), CAST(? AS {REAL}), CAST(? AS {REAL}), ?)",
                     ") AS v WHERE frames.id = v.column1"),
      // The server's checks cost per call more than per row: many rows to a call.
      joins_(database, "SELECT FROM join_sightings(ARRAY[",
             "CAST(ROW(CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS {REAL}), "
             "CAST(? AS BIGINT), CAST(? AS {BLOB}), CAST(? AS {BLOB})) AS frame_join)",
             "])", 512) {
  joins_.WritesAfter(newFrames_);
  const std::string longFrame = "last_time - time > " + std::to_string(kLongFrameSeconds);
  // Frames by time, and long frames by the condition of their partial index frames_long, so that
  // each part is answered from its index; one statement, one round trip to a server.
  neighbours_ = database.Prepare(
      "SELECT id, time, last_time, payload_hash, stations FROM frames "
      "WHERE time >= ? AND time <= ? AND payload_hash IS NOT NULL AND NOT (" +
      longFrame +
      ") UNION ALL SELECT id, time, last_time, payload_hash, stations FROM frames WHERE " +
      longFrame + " AND last_time >= ? AND time <= ? AND payload_hash IS NOT NULL");
  readLine_ = database.Prepare("SELECT line FROM frames WHERE id = ?");
  std::string ids = "?";
  for (int i = 1; i < kLinesAtOnce; ++i) ids += ", ?";
  readLines_ = database.Prepare("SELECT id, line FROM frames WHERE id IN (" + ids + ")");
  updateFrameLine_ = database.Prepare("UPDATE frames SET line = ? WHERE id = ?");
  if (checked_) {
    merge_ = database.Prepare("SELECT FROM merge_frames(CAST(? AS BIGINT), CAST(? AS BIGINT))");
  } else {
    removeFrame_ = database.Prepare("DELETE FROM frames WHERE id = ?");
    moveSightings_ = database.Prepare("UPDATE sightings SET frame_id = ? WHERE frame_id = ?");
  }
  auto last = database.Prepare("SELECT MAX(id) FROM frames");
  if (last->Step()) nextId_ = last->Integer(0) + 1;
}

FrameMerger::~FrameMerger() = default;

void FrameMerger::Register(Frame& frame) {
  const int64_t first = SlotOf(frame.time - kSameFrameSeconds);
  const int64_t last = SlotOf(frame.last + kSameFrameSeconds);
  const auto add = [this, &frame](int64_t from, int64_t to) {
    for (int64_t slot = from; slot <= to; ++slot) {
      byHashAndSlot_.emplace(SlotKey(frame.hash, slot), &frame);
    }
  };
  if (frame.lastSlot < frame.firstSlot) {
    add(first, last);
  } else {  // only the slots its grown reach adds
    add(first, frame.firstSlot - 1);
    add(frame.lastSlot + 1, last);
  }
  frame.firstSlot = frame.lastSlot < frame.firstSlot ? first : std::min(frame.firstSlot, first);
  frame.lastSlot = std::max(frame.lastSlot, last);
}

void FrameMerger::LoadNeighbours(std::span<const Sighting> batch) {
  frames_.clear();
  byHashAndSlot_ = std::pmr::unordered_multimap<uint64_t, Frame*>(&batchMemory_);
  batchMemory_.release();
  std::vector<double> times;
  for (const Sighting& s : batch) {
    if (s.time && s.hasPayload) times.push_back(*s.time);
  }
  std::sort(times.begin(), times.end());
  // One look per run of times, wide enough for a frame that started up to a long span earlier;
  // longer frames come from their own index. Times within hours of each other share a look: on
  // a server a round trip costs more than the few frames between passes.
  const double reach = kSameFrameSeconds + kLongFrameSeconds;
  constexpr double kOneLook = 6 * 3600;
  for (size_t first = 0; first < times.size();) {
    size_t last = first;
    while (last + 1 < times.size() && times[last + 1] - times[last] <= kOneLook) ++last;
    LoadFrames(times[first] - reach, times[first] - kSameFrameSeconds,
               times[last] + kSameFrameSeconds);
    first = last + 1;
  }
}

void FrameMerger::LoadFrames(double from, double longFrom, double to) {
  Statement& query = *neighbours_;
  query.Reset();
  query.Bind(1, from);
  query.Bind(2, to);
  query.Bind(3, longFrom);
  query.Bind(4, to);
  while (query.Step()) {
    Frame& frame = frames_.emplace_back();
    frame.id = query.Integer(0);
    frame.time = query.Real(1);
    frame.last = query.Real(2);
    frame.hash = std::bit_cast<uint64_t>(query.Integer(3));
    frame.stations = ParseStationSet(query.Bytes(4));
    Register(frame);
  }
}

// Reads at once the lines of every frame a sighting of the batch may be compared with.
void FrameMerger::LoadLines(std::span<const Sighting> batch) {
  std::unordered_map<int64_t, Frame*> wanted;
  for (const Sighting& s : batch) {
    if (!s.time || !s.hasPayload) continue;
    const auto [begin, end] = byHashAndSlot_.equal_range(SlotKey(s.payloadHash, SlotOf(*s.time)));
    for (auto it = begin; it != end; ++it) {
      Frame& frame = *it->second;
      if (frame.hash != s.payloadHash || frame.lineKnown || frame.lineWanted) continue;
      frame.lineWanted = true;
      wanted.emplace(frame.id, &frame);
    }
  }
  auto next = wanted.begin();
  while (next != wanted.end()) {
    readLines_->Reset();
    for (int i = 1; i <= kLinesAtOnce; ++i) {
      if (next == wanted.end()) {
        readLines_->BindNull(i);
      } else {
        readLines_->Bind(i, (next++)->first);
      }
    }
    while (readLines_->Step()) {
      Frame& frame = *wanted.at(readLines_->Integer(0));
      frame.lineRead = std::string(readLines_->Bytes(1));
      frame.line = frame.lineRead;
      frame.lineKnown = true;
    }
  }
  readLines_->Reset();
}

std::string_view FrameMerger::LineOf(Frame& frame) {
  if (!frame.lineKnown) {
    readLine_->Reset();
    readLine_->Bind(1, frame.id);
    frame.lineRead = readLine_->Step() ? std::string(readLine_->Bytes(0)) : std::string();
    readLine_->Reset();
    frame.line = frame.lineRead;
    frame.lineKnown = true;
  }
  return frame.line;
}

std::vector<FrameMerger::Frame*> FrameMerger::FramesWithin(const Sighting& sighting) {
  std::vector<Frame*> found;
  const double time = *sighting.time;
  const auto [begin, end] = byHashAndSlot_.equal_range(SlotKey(sighting.payloadHash, SlotOf(time)));
  for (auto it = begin; it != end; ++it) {
    Frame& frame = *it->second;
    if (frame.hash != sighting.payloadHash || frame.removed ||
        std::find(found.begin(), found.end(), &frame) != found.end() ||
        time < frame.time - kSameFrameSeconds || time > frame.last + kSameFrameSeconds) {
      continue;
    }
    if (PayloadOfLine(LineOf(frame)) != sighting.Payload()) continue;  // another payload
    found.push_back(&frame);
  }
  std::sort(found.begin(), found.end(),
            [](const Frame* a, const Frame* b) { return a->time < b->time; });
  return found;
}

void FrameMerger::Reduce(bool add, double time, std::string_view line) {
  RealtimeSeriesValues(line, values_);
  Reduce(add, time, values_);
}

void FrameMerger::Reduce(bool add, double time, std::span<const double> values) {
  if (add) {
    reduced_.Add(telemetry::LogKind::Realtime, time, values);
  } else {
    reduced_.Remove(telemetry::LogKind::Realtime, time, values);
  }
}

int64_t FrameMerger::InsertFrame(const Sighting& sighting) {
  const int64_t id = nextId_++;
  newFrames_.Add(id).Add(sighting.time).Add(sighting.time);
  if (sighting.hasPayload) {
    newFrames_.Add(PayloadKey(sighting.payloadHash));
  } else {
    newFrames_.AddNull();
  }
  newFrames_.AddText(std::to_string(stationId_)).AddBlob(sighting.line).EndRow();
  ++framesNew_;
  if (sighting.time) {
    touched_.push_back(*sighting.time);
    Reduce(true, *sighting.time, sighting.values);
    if (sighting.hasPayload) {
      Frame& frame = frames_.emplace_back();
      frame.id = id;
      frame.time = frame.last = *sighting.time;
      frame.hash = sighting.payloadHash;
      frame.stations = {stationId_};
      frame.line = sighting.line;
      frame.lineKnown = true;
      Register(frame);
    }
  }
  return id;
}

bool FrameMerger::Join(Frame& frame, const Sighting& sighting) {
  const double time = *sighting.time;
  frame.changed = true;
  frame.last = std::max(frame.last, time);
  if (JoinStations(frame.stations, {stationId_})) touched_.push_back(frame.time);
  const bool earlier = time < frame.time || (time == frame.time && sighting.line < LineOf(frame));
  if (earlier) {
    // The frame now keeps this sighting's time and line: its old record leaves the reduced data.
    Reduce(false, frame.time, LineOf(frame));
    Reduce(true, time, sighting.values);
    touched_.push_back(frame.time);
    touched_.push_back(time);
    frame.time = time;
    frame.line = sighting.line;
    frame.lineKnown = frame.lineChanged = true;
  }
  Register(frame);
  return earlier;
}

void FrameMerger::Absorb(Frame& into, Frame& other) {
  // The rows removed and moved below may be among those gathered, and the database checks the
  // merge against the frames as the sightings before it left them.
  newFrames_.Flush();
  newSightings_.Flush();
  joins_.Flush();
  // into is the earlier frame; the kept line is the smaller (time, line) of the two.
  const bool otherKept =
      other.time < into.time || (other.time == into.time && LineOf(other) < LineOf(into));
  Frame& dropped = otherKept ? into : other;
  Reduce(false, dropped.time, LineOf(dropped));
  touched_.push_back(other.time);
  if (otherKept) {
    into.time = other.time;
    into.line = LineOf(other);  // other stays in frames_ until the batch is written
    into.lineKnown = into.lineChanged = true;
  }
  into.last = std::max(into.last, other.last);
  if (JoinStations(into.stations, other.stations)) touched_.push_back(into.time);
  into.changed = true;
  other.removed = true;
  if (checked_) {
    merge_->Reset();
    merge_->Bind(1, into.id);
    merge_->Bind(2, other.id);
    merge_->Step();
  } else {
    removeFrame_->Reset();
    removeFrame_->Bind(1, other.id);
    removeFrame_->Step();
    moveSightings_->Reset();
    moveSightings_->Bind(1, into.id);
    moveSightings_->Bind(2, other.id);
    moveSightings_->Step();
  }
  Register(into);
}

void FrameMerger::Take(std::span<const Sighting> batch) {
  LoadNeighbours(batch);
  LoadLines(batch);
  for (const Sighting& sighting : batch) {
    int64_t frameId = 0;
    std::vector<Frame*> within;
    if (sighting.time && sighting.hasPayload) within = FramesWithin(sighting);
    if (within.empty()) {
      frameId = InsertFrame(sighting);
    } else {
      ++framesDuplicate_;
      Frame& frame = *within.front();
      // The sighting joins first: it is what brings the frames it reaches within 30 s of each
      // other.
      const bool kept = Join(frame, sighting);
      if (checked_) {
        joins_.Add(frame.id).Add(fileId_).Add(static_cast<int64_t>(sighting.lineNumber));
        joins_.Add(*sighting.time).Add(stationId_).AddBlob(sighting.Payload());
        kept ? joins_.AddBlob(sighting.line).EndRow() : joins_.AddNull().EndRow();
      }
      for (size_t i = 1; i < within.size(); ++i) Absorb(frame, *within[i]);
      if (checked_) continue;
      frameId = frame.id;
    }
    newSightings_.Add(fileId_).Add(static_cast<int64_t>(sighting.lineNumber)).Add(frameId).EndRow();
  }
  newFrames_.Flush();
  newSightings_.Flush();
  if (checked_) {
    joins_.Flush();
  } else {
    WriteChanged();
  }
}

void FrameMerger::WriteChanged() {
  for (Frame& frame : frames_) {
    if (!frame.changed || frame.removed) continue;
    changedFrames_.Add(frame.id).Add(frame.time).Add(frame.last);
    changedFrames_.AddText(StationSetText(frame.stations)).EndRow();
    if (frame.lineChanged) {
      updateFrameLine_->Reset();
      updateFrameLine_->BindBlob(1, frame.line);
      updateFrameLine_->Bind(2, frame.id);
      updateFrameLine_->Step();
    }
    frame.changed = frame.lineChanged = false;
  }
  changedFrames_.Flush();
}

}  // namespace archive
