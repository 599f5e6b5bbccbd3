#include "telemetry/LogSetFollower.h"

#include <algorithm>

#include "FileAccess.h"
#include "ReaderSteps.h"
#include "telemetry/LogSet.h"

namespace telemetry {
namespace {

enum class FileLook { Same, Changed, Missing };

// Whether a file holds anything the cursor has not taken, by its size and identity alone.
FileLook Look(const std::string& path, const FileCursor& cursor, UnfinishedLine unfinished) {
  const std::optional<FileStatus> status = StatusOf(path);
  if (!status) return FileLook::Missing;
  if (!cursor.identity || *cursor.identity != status->identity ||
      status->size != cursor.readOffset) {
    return FileLook::Changed;
  }
  return unfinished == UnfinishedLine::Take && !cursor.pending.empty() ? FileLook::Changed
                                                                       : FileLook::Same;
}

// Passes everything on to the window's listener and notes the fitter slots an update wrote.
class UpdateListener : public LoadListener {
 public:
  UpdateListener(LoadListener& next, FollowUpdate& update) : next_(next), update_(update) {}
  void StatusText(const std::string& text) override { next_.StatusText(text); }
  void BusyChanged(bool busy) override { next_.BusyChanged(busy); }
  void RecordCounted(int32_t n) override { next_.RecordCounted(n); }
  void ProcessPendingEvents() override { next_.ProcessPendingEvents(); }
  bool StopRequested() override { return next_.StopRequested(); }
  void RecordStored(int32_t n) override { next_.RecordStored(n); }
  void FitterSlotChanged(int frame) override {
    if (FitterMessages::HasSlot(frame)) update_.fitterSlots[frame - kFirstFitterFrame] = true;
    next_.FitterSlotChanged(frame);
  }
  void Diagnostic(const std::string& line) override { next_.Diagnostic(line); }
  void RealtimeFileFinished() override { next_.RealtimeFileFinished(); }
  void CountLine(LogKind kind, const std::string& text) override { next_.CountLine(kind, text); }
  void NoTelemetry(LogKind kind, const std::string& message) override {
    next_.NoTelemetry(kind, message);
  }

 private:
  LoadListener& next_;
  FollowUpdate& update_;
};

void Add(RealtimeReport& total, const RealtimeReport& part) {
  total.skippedLines += part.skippedLines;
  total.shortLines += part.shortLines;
  total.beyondCapacity += part.beyondCapacity;
  total.badHexPairs += part.badHexPairs;
}

std::string ReadAgainMessage(const std::string& path) {
  return path + " shrank or was replaced: read again";
}

}  // namespace

const LogChange& FollowUpdate::Of(LogKind kind) const {
  return kind == LogKind::Wod ? wod : kind == LogKind::Hrd ? hrd : realtime;
}

bool FollowUpdate::Changed() const {
  return realtime.Changed() || wod.Changed() || hrd.Changed() || !messages.empty() ||
         std::find(fitterSlots.begin(), fitterSlots.end(), true) != fitterSlots.end();
}

// A real-time log of the set and where its records lie in the table.
struct FollowedRealtimeLog {
  std::string path;
  FileCursor cursor;
  // The real-time count before the log's first record and after its last.
  int32_t countBefore = 0;
  int32_t countAfter = 0;
  RealtimeReport report;  // what this log's lines passed over
  bool goneTold = false;
};

// The last entry's WOD or HRD log: its cursor and the table writer that keeps its sorted order.
class FollowedOrbitLog {
 public:
  FollowedOrbitLog(LogKind kind, std::string path) : kind_(kind), path_(std::move(path)) {}
  virtual ~FollowedOrbitLog() = default;
  virtual void Load(UnfinishedLine unfinished, LoadListener& listener) = 0;
  virtual int32_t Take(LineReader& reader) = 0;
  virtual void Clear() = 0;
  virtual int32_t Count() const = 0;

  LogKind Kind() const { return kind_; }
  const std::string& Path() const { return path_; }
  FileCursor cursor;
  bool goneTold = false;

 private:
  LogKind kind_;
  std::string path_;
};

namespace {

template <typename Record>
class FollowedOrbitLogOf : public FollowedOrbitLog {
 public:
  FollowedOrbitLogOf(LogKind kind, std::string path, TelemetryStore& store, int32_t& count,
                     OrbitReport& report)
      : FollowedOrbitLog(kind, std::move(path)), writer_(store, count, report) {}
  void Load(UnfinishedLine unfinished, LoadListener& listener) override {
    LoadOrbitLog(Path(), cursor, unfinished, writer_, listener);
  }
  int32_t Take(LineReader& reader) override { return TakeOrbitLines(reader, writer_); }
  void Clear() override { writer_.Clear(); }
  int32_t Count() const override { return writer_.Count(); }

 private:
  OrbitTableWriter<Record> writer_;
};

// Tells the user once that a file it follows has gone; its records stay in the table.
void NoteGone(const std::string& path, const FileCursor& cursor, FileLook look, bool& told,
              FollowUpdate& update) {
  if (look != FileLook::Missing) {
    told = false;
  } else if (cursor.identity && !told) {
    update.messages.push_back(path + " disappeared");
    told = true;
  }
}

}  // namespace

LogSetFollower::LogSetFollower(TelemetryStore& store) : store_(store) {}

LogSetFollower::~LogSetFollower() = default;

LoadOutcome LogSetFollower::Open(std::vector<std::string> fileList, LoadListener& listener,
                                 UnfinishedLine unfinished) {
  fileList_ = std::move(fileList);
  unfinished_ = unfinished;
  realtime_.assign(fileList_.size(), {});
  const std::string last = fileList_.empty() ? std::string() : fileList_.back();
  wod_ = std::make_unique<FollowedOrbitLogOf<WodRecord>>(LogKind::Wod, WodPathFor(last), store_,
                                                         store_.WodCount, store_.WodLoadReport);
  hrd_ = std::make_unique<FollowedOrbitLogOf<HrdRecord>>(LogKind::Hrd, HrdPathFor(last), store_,
                                                         store_.HrdCount, store_.HrdLoadReport);
  unfinishedFrom_ = 0;
  reportBase_ = store_.RealtimeLoadReport;
  for (size_t i = 0; i < fileList_.size(); ++i) {
    FollowedRealtimeLog& file = realtime_[i];
    file.path = fileList_[i];
    store_.CurrentLogPath = file.path;
    listener.StatusText(store_.CurrentLogPath);
    file.countBefore = store_.RealtimeCount;
    const LoadOutcome outcome =
        LoadRealtimeLog(file.path, file.cursor, unfinished, store_, file.report, listener);
    file.countAfter = store_.RealtimeCount;
    SumReports();
    if (outcome == LoadOutcome::Stopped) return outcome;
    unfinishedFrom_ = i + 1;
    if (listener.StopRequested()) return LoadOutcome::Stopped;
    // Only the last entry's siblings stay in the tables, so only theirs are followed.
    const bool followed = i + 1 == fileList_.size();
    const struct {
      std::string (*pathFor)(const std::string&);
      FollowedOrbitLog* log;
      void (*readOnce)(const std::string&, TelemetryStore&, LoadListener&);
    } siblings[] = {{WodPathFor, wod_.get(), LoadWodLog}, {HrdPathFor, hrd_.get(), LoadHrdLog}};
    for (const auto& sibling : siblings) {
      store_.CurrentLogPath = sibling.pathFor(file.path);
      if (followed) {
        sibling.log->Load(unfinished, listener);
      } else {
        sibling.readOnce(store_.CurrentLogPath, store_, listener);
      }
      if (listener.StopRequested()) return LoadOutcome::Stopped;
    }
  }
  return LoadOutcome::Completed;
}

LoadOutcome LogSetFollower::Reload(LoadListener& listener) {
  store_.ResetCounts();
  return Open(fileList_, listener, unfinished_);
}

void LogSetFollower::SumReports() {
  store_.RealtimeLoadReport = reportBase_;
  for (const FollowedRealtimeLog& log : realtime_) Add(store_.RealtimeLoadReport, log.report);
}

std::vector<std::string> LogSetFollower::FollowedPaths() const {
  std::vector<std::string> paths = fileList_;
  if (!fileList_.empty()) {
    paths.push_back(wod_->Path());
    paths.push_back(hrd_->Path());
  }
  return paths;
}

FollowUpdate LogSetFollower::Poll(LoadListener& outer, UnfinishedLine unfinished) {
  FollowUpdate update;
  update.realtime.countBefore = update.realtime.count = store_.RealtimeCount;
  update.wod.countBefore = update.wod.count = store_.WodCount;
  update.hrd.countBefore = update.hrd.count = store_.HrdCount;
  unfinished_ = unfinished;
  UpdateListener listener(outer, update);
  if (PollRealtime(listener, update) == LoadOutcome::Completed && wod_) {
    PollOrbit(*wod_, update.wod, listener, update);
    PollOrbit(*hrd_, update.hrd, listener, update);
  }
  return update;
}

LoadOutcome LogSetFollower::PollRealtime(LoadListener& listener, FollowUpdate& update) {
  // Once a log's records end in another slot than before, every log after it is read again
  // from its start; logs never reached by an interrupted read are read as well.
  bool shifted = false;
  int32_t firstTaken = 0;
  for (size_t i = 0; i < realtime_.size(); ++i) {
    FollowedRealtimeLog& log = realtime_[i];
    const bool unread = shifted || i >= unfinishedFrom_;
    if (!unread) {
      const FileLook look = Look(log.path, log.cursor, unfinished_);
      NoteGone(log.path, log.cursor, look, log.goneTold, update);
      if (look != FileLook::Changed) continue;
    }
    if (shifted) {
      log.cursor = {};
      log.countBefore = store_.RealtimeCount;
      log.report = {};
    } else {
      store_.RealtimeCount = log.countAfter;  // goes on after its own last record
    }
    LoadOutcome outcome;
    {
      LineReader reader(log.path, log.cursor, unfinished_);
      if (reader.Restarted()) {
        store_.RealtimeCount = log.countBefore;
        log.report = {};
        update.realtime.readAgain = true;
        update.messages.push_back(ReadAgainMessage(log.path));
      }
      const int32_t countBefore = store_.RealtimeCount;
      outcome = TakeRealtimeLines(reader, store_, log.report, listener);
      if (store_.RealtimeCount > countBefore && firstTaken == 0) firstTaken = countBefore + 1;
      update.bytesRead += reader.BytesRead();
    }
    shifted = shifted || i >= unfinishedFrom_ || store_.RealtimeCount != log.countAfter;
    log.countAfter = store_.RealtimeCount;
    if (outcome == LoadOutcome::Stopped) {
      unfinishedFrom_ = i;
      update.realtime.count = store_.RealtimeCount;
      SumReports();
      return outcome;
    }
  }
  unfinishedFrom_ = realtime_.size();
  if (!realtime_.empty()) store_.RealtimeCount = realtime_.back().countAfter;
  SumReports();
  LogChange& change = update.realtime;
  change.count = store_.RealtimeCount;
  if (firstTaken != 0 && firstTaken <= store_.StoredOf(change.count)) {
    change.firstSlot = firstTaken;
    change.lastSlot = store_.StoredOf(change.count);
  }
  return LoadOutcome::Completed;
}

void LogSetFollower::PollOrbit(FollowedOrbitLog& log, LogChange& change, LoadListener& listener,
                               FollowUpdate& update) {
  const FileLook look = Look(log.Path(), log.cursor, unfinished_);
  NoteGone(log.Path(), log.cursor, look, log.goneTold, update);
  if (look != FileLook::Changed) return;
  int32_t first = 0;
  {
    LineReader reader(log.Path(), log.cursor, unfinished_);
    if (reader.Restarted()) {
      log.Clear();
      change.readAgain = true;
      update.messages.push_back(ReadAgainMessage(log.Path()));
    }
    first = log.Take(reader);
    update.bytesRead += reader.BytesRead();
  }
  change.count = log.Count();
  if (first != 0) {
    change.firstSlot = first;
    change.lastSlot = store_.StoredOf(change.count);
  }
  if (change.count != change.countBefore || change.readAgain) {
    listener.CountLine(log.Kind(), OrbitCountLine(log.Kind(), change.count, log.Path()));
  }
}

}  // namespace telemetry
