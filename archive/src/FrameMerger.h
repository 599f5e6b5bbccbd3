#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ReducedData.h"
#include "RowBatch.h"
#include "archive/Database.h"

namespace archive {

// Two frames with equal, non-empty payloads whose times are at most this far apart are one.
inline constexpr double kSameFrameSeconds = 30;
// A frame whose sightings span more than this (a payload sent unchanged again and again) is
// found through an index of its own; the others by time alone.
inline constexpr int kLongFrameSeconds = 600;

// One marker line of a real-time log, as read.
struct Sighting {
  uint64_t lineNumber = 0;
  std::optional<double> time;  // column 2 as a UTC time
  std::string line;
  size_t payloadAt = 0;  // column 68 within the line
  size_t payloadSize = 0;
  uint64_t payloadHash = 0;
  bool hasPayload = false;     // column 68 not empty
  std::vector<double> values;  // of the series the reduced data keeps

  std::string_view Payload() const { return std::string_view(line).substr(payloadAt, payloadSize); }
};

// Takes a real-time log's marker lines into the frames, within the file's transaction.
//
// A frame is a cluster of sightings of one payload whose times chain with steps of at most 30 s;
// it keeps the earliest (time, line) of its sightings as its time and line, every station that
// heard it, and every (file, line) it came from. Clusters depend only on the set of sightings,
// never on the order of imports: a sighting joins the frame whose span it falls within 30 s of,
// and one that falls within reach of two frames joins them.
class FrameMerger {
 public:
  FrameMerger(Database& database, int64_t fileId, int64_t stationId, ReducedDataChanges& reduced,
              std::vector<double>& touchedTimes);
  ~FrameMerger();
  FrameMerger(const FrameMerger&) = delete;
  FrameMerger& operator=(const FrameMerger&) = delete;

  // A batch of sightings, in file order; they are written before this returns.
  void Take(std::span<const Sighting> batch);

  int64_t FramesNew() const { return framesNew_; }
  int64_t FramesDuplicate() const { return framesDuplicate_; }

 private:
  struct Frame {
    int64_t id = 0;
    double time = 0;  // of the kept sighting, the earliest
    double last = 0;  // of the latest sighting
    uint64_t hash = 0;
    std::vector<int64_t> stations;
    // The kept line: a sighting's of this batch, or read from the archive only when needed.
    std::string_view line;
    bool lineKnown = false;
    std::string lineRead;
    bool lineWanted = false;  // asked for with the batch's lines
    bool lineChanged = false;
    bool changed = false;
    bool removed = false;
    int64_t firstSlot = 0;  // the slots under which the frame is found: [firstSlot, lastSlot]
    int64_t lastSlot = -1;
  };

  void LoadNeighbours(std::span<const Sighting> batch);
  // Frames of [from, to] and long frames reaching into [longFrom, to].
  void LoadFrames(double from, double longFrom, double to);
  void LoadLines(std::span<const Sighting> batch);
  void Register(Frame& frame);
  std::string_view LineOf(Frame& frame);
  std::vector<Frame*> FramesWithin(const Sighting& sighting);
  int64_t InsertFrame(const Sighting& sighting);
  // Whether the frame now keeps the sighting's line.
  bool Join(Frame& frame, const Sighting& sighting);
  void Absorb(Frame& into, Frame& other);
  void Reduce(bool add, double time, std::string_view line);
  void Reduce(bool add, double time, std::span<const double> values);
  void WriteChanged();

  int64_t fileId_;
  int64_t stationId_;
  ReducedDataChanges& reduced_;
  std::vector<double>& touched_;
  // What a batch looks up lives only as long as the batch: its nodes come from one buffer that
  // is let go at once.
  std::pmr::monotonic_buffer_resource batchMemory_;
  std::deque<Frame> frames_;
  // Frames by payload hash and time slot: a payload that recurs all mission long (a fitter
  // message) still gives short lists.
  std::pmr::unordered_multimap<uint64_t, Frame*> byHashAndSlot_{&batchMemory_};
  std::vector<double> values_;
  int64_t nextId_ = 1;  // frames are numbered here, under the writer's turn
  int64_t framesNew_ = 0;
  int64_t framesDuplicate_ = 0;
  // Where the database checks every change of what was received, a sighting that joins a frame and
  // two frames that become one are handed to it, and it changes the frames; elsewhere the merger
  // writes the frames as it has changed them.
  bool checked_;
  RowBatch newFrames_;
  RowBatch newSightings_;
  RowBatch changedFrames_;
  RowBatch joins_;
  std::unique_ptr<Statement> neighbours_, readLine_, readLines_, updateFrameLine_, removeFrame_,
      moveSightings_, merge_;
};

// The hash under which frames of a payload are found (XXH3, 64 bits, as a signed database integer).
int64_t PayloadKey(uint64_t hash);
uint64_t PayloadHash(std::string_view payload);

}  // namespace archive
