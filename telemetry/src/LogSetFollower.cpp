/*
 * Follows a set of real-time logs, together with the entry logs that sit beside the last of them,
 * as the files grow. Open reads each listed log in turn through LoadRealtimeLog and the sibling
 * loaders, and records each log's cursor and the real-time counts before and after its records.
 * Poll then checks each file by size and identity only, reads just the changed ones from their
 * cursors, and gathers counts, changed slots, messages and bytes read into a FollowUpdate. All
 * counts, drops and reports live in the shared ReaderState. Open must run before Poll, because
 * Poll walks the logs and siblings that Open set up.
 */
#include "telemetry/LogSetFollower.h"

#include <algorithm>

#include "FileAccess.h"
#include "ReaderSteps.h"
#include "telemetry/EscapedText.h"
#include "telemetry/LogTypes.h"

namespace telemetry {
namespace {

// Same means nothing is waiting. Changed means the identity or size differs from the cursor, or
// bytes are pending to be taken. Missing means stat failed or the file is not regular.
enum class FileLook { Same, Changed, Missing };

// Whether a file holds anything the cursor has not taken, by its size and identity alone.
FileLook Look(const std::string& path, const FileCursor& cursor, UnfinishedLine unfinished) {
  const std::optional<FileStatus> status = StatusOf(path);
  if (!status) return FileLook::Missing;
  // A cursor with no identity has never opened the file, so the file counts as Changed and is
  // read.
  if (!cursor.identity || *cursor.identity != status->identity ||
      status->size != cursor.readOffset) {
    return FileLook::Changed;
  }
  // Under Take, pending bytes make a file Changed even when its size matches, so a held last line
  // is taken. Under HoldBack, the file waits until it grows.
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
  void RecordStored(int32_t slot) override { next_.RecordStored(slot); }
  // Frames that have a slot set their flag at frame minus kFirstFitterFrame; every frame is still
  // passed on.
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
  void Notice(const std::string& text) override { next_.Notice(text); }

 private:
  LoadListener& next_;
  FollowUpdate& update_;
};

std::string ReadAgainMessage(const std::string& path) {
  return Escaped(path) + " shrank or was replaced: read again";
}

// The siblings of a chosen log whose paths are its own: a log without "rt" in its path.
std::string SameFileNotice(const std::string& path, const std::vector<std::string_view>& logs) {
  // The names are joined as a list: "a", "b" and "c" give "a, b and c", and a single name stands
  // alone.
  std::string names;
  for (size_t i = 0; i < logs.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == logs.size() ? " and " : ", ") + std::string(logs[i]);
  }
  return Escaped(path) + " has no \"rt\" in its path: not read again as its own " + names + " log";
}

}  // namespace

bool FollowUpdate::Changed() const {
  // True when any log changed, any message was added, or any fitter slot was flagged.
  return std::any_of(logs.begin(), logs.end(), [](const LogChange& c) { return c.Changed(); }) ||
         !messages.empty() ||
         std::find(fitterSlots.begin(), fitterSlots.end(), true) != fitterSlots.end();
}

// A real-time log of the set and where its records lie in the table.
struct FollowedRealtimeLog {
  std::string path;
  FileCursor cursor;
  // The real-time count before the log's first record and after its last.
  int32_t countBefore = 0;
  int32_t countAfter = 0;
  LogReport report;  // what this log's lines passed over
  bool goneTold = false;
};

// One of the last entry's siblings: its cursor and the table writer that keeps its sorted order.
class FollowedEntryLog {
 public:
  FollowedEntryLog(LogKind log, std::string path, const ReadTarget& target)
      : path_(std::move(path)), writer_(log, target.state, target.tables) {
    // The writer keeps only the newest records when the target asks for it, which Open sets under
    // HoldBack.
    writer_.KeepNewest(target.keepNewest);
  }
  void Load(UnfinishedLine unfinished, LoadListener& listener) {
    LoadEntryLog(path_, cursor, unfinished, writer_, listener);
  }
  EntryTableWriter& Writer() { return writer_; }
  const std::string& Path() const { return path_; }
  FileCursor cursor;
  bool goneTold = false;

 private:
  std::string path_;
  EntryTableWriter writer_;
};

namespace {

// Tells the user once that a file it follows has gone; its records stay in the table.
void NoteGone(const std::string& path, const FileCursor& cursor, FileLook look, bool& told,
              FollowUpdate& update) {
  // Any look other than Missing rearms the flag, so a later disappearance is reported again. The
  // message appears only if the file was once opened.
  if (look != FileLook::Missing) {
    told = false;
  } else if (cursor.identity && !told) {
    update.messages.push_back(path + " disappeared");
    told = true;
  }
}

}  // namespace

LogSetFollower::LogSetFollower(ReaderState& state, TableWriter& tables)
    : state_(state), tables_(tables) {}

// tables_ refers to the writer held in ownWriter_, which lives as long as the follower.
LogSetFollower::LogSetFollower(TelemetryStore& store)
    : ownWriter_(std::make_unique<StoreWriter>(store)),
      state_(store.State()),
      tables_(*ownWriter_) {}

LogSetFollower::~LogSetFollower() = default;

ReadTarget LogSetFollower::Target() const { return {state_, tables_, keepNewest_}; }

LoadOutcome LogSetFollower::Open(std::vector<std::string> fileList, LoadListener& listener,
                                 UnfinishedLine unfinished) {
  fileList_ = std::move(fileList);
  unfinished_ = unfinished;
  // keepNewest_ is true only when following with HoldBack; a single read with Take keeps its first
  // records.
  keepNewest_ = unfinished == UnfinishedLine::HoldBack;
  realtime_.assign(fileList_.size(), {});
  siblings_.clear();
  unfinishedFrom_ = 0;
  // The real-time report as it stood before this set is kept, so SumReports can add each log's
  // report on top of it.
  reportBase_ = state_.Report(LogKind::Realtime);
  const ReadTarget target = Target();
  for (size_t i = 0; i < fileList_.size(); ++i) {
    FollowedRealtimeLog& file = realtime_[i];
    file.path = fileList_[i];
    state_.CurrentLogPath = file.path;
    listener.StatusText(state_.CurrentLogPath);
    file.countBefore = state_.Count(LogKind::Realtime);
    const LoadOutcome outcome =
        LoadRealtimeLog(file.path, file.cursor, unfinished, target, file.report, listener);
    file.countAfter = state_.Count(LogKind::Realtime);
    SumReports();
    // After a stop, unfinishedFrom_ still points at this log, so a later poll reads this log and
    // every log after it.
    if (outcome == LoadOutcome::Stopped) return outcome;
    unfinishedFrom_ = i + 1;
    if (listener.StopRequested()) return LoadOutcome::Stopped;
    // Only the last entry's siblings stay in the tables, so only theirs are followed.
    const bool followed = i + 1 == fileList_.size();
    std::vector<std::string_view> itself;
    for (const LogType& type : LogTypes()) {
      if (type.layout != RecordLayout::Entry) continue;
      const std::string path = PathInSet(type, file.path);
      // When the sibling path is the log itself, it is not loaded twice; its type is named in a
      // notice instead.
      if (path == file.path) {
        itself.push_back(type.name);
        continue;
      }
      state_.CurrentLogPath = path;
      auto sibling = std::make_unique<FollowedEntryLog>(type.kind, path, target);
      // Siblings of earlier logs are read once with Take and then let go; only those of the last
      // log are kept to be polled.
      sibling->Load(followed ? unfinished : UnfinishedLine::Take, listener);
      if (followed) siblings_.push_back(std::move(sibling));
      if (listener.StopRequested()) return LoadOutcome::Stopped;
    }
    if (!itself.empty()) listener.Notice(SameFileNotice(file.path, itself));
  }
  return LoadOutcome::Completed;
}

LoadOutcome LogSetFollower::Reload(LoadListener& listener) {
  // Counts are zeroed first so the numbering in Open starts again; Open also gives every log a
  // fresh cursor.
  state_.ResetCounts();
  return Open(fileList_, listener, unfinished_);
}

void LogSetFollower::SumReports() {
  LogReport& total = state_.Report(LogKind::Realtime);
  total = reportBase_;
  // The total is rebuilt from the base each time, so calling this repeatedly never counts a log
  // twice.
  for (const FollowedRealtimeLog& log : realtime_) total += log.report;
}

std::vector<std::string> LogSetFollower::FollowedPaths() const {
  std::vector<std::string> paths = fileList_;
  for (const auto& sibling : siblings_) paths.push_back(sibling->Path());
  return paths;
}

FollowUpdate LogSetFollower::Poll(LoadListener& outer, UnfinishedLine unfinished) {
  FollowUpdate update;
  for (const LogType& type : LogTypes()) {
    LogChange& change = update.Of(type.kind);
    change.countBefore = change.count = state_.Count(type.kind);
    // For now this holds the drops before the poll. After the poll it becomes the difference: for
    // example 40 before and 55 after give 15.
    change.dropped = state_.Dropped(type.kind);  // until the look is over: the drops before it
  }
  unfinished_ = unfinished;
  UpdateListener listener(outer, update);
  // Siblings are polled only when the real-time pass completed and was not stopped.
  if (PollRealtime(listener, update) == LoadOutcome::Completed) {
    for (const auto& sibling : siblings_) {
      PollEntries(*sibling, update.Of(sibling->Writer().Log()), listener, update);
    }
  }
  for (const LogType& type : LogTypes()) {
    LogChange& change = update.Of(type.kind);
    change.dropped = change.readAgain ? 0 : state_.Dropped(type.kind) - change.dropped;
  }
  return update;
}

LoadOutcome LogSetFollower::PollRealtime(LoadListener& listener, FollowUpdate& update) {
  // Once a log's records end in another slot than before, every log after it is read again
  // from its start; logs never reached by an interrupted read are read as well.
  int32_t& count = state_.Count(LogKind::Realtime);
  const ReadTarget target = Target();
  bool shifted = false;
  int32_t firstTaken = 0;
  for (size_t i = 0; i < realtime_.size(); ++i) {
    FollowedRealtimeLog& log = realtime_[i];
    // Logs after a shift, or never finished by an earlier read, are read without a look at the
    // file.
    const bool unread = shifted || i >= unfinishedFrom_;
    if (!unread) {
      const FileLook look = Look(log.path, log.cursor, unfinished_);
      NoteGone(log.path, log.cursor, look, log.goneTold, update);
      if (look != FileLook::Changed) continue;
    }
    if (shifted) {
      log.cursor = {};
      // A shifted log is read from its start and numbered from wherever the previous log now ends.
      log.countBefore = count;
      log.report = {};
    } else {
      // A log that only grew goes on numbering after its own last record.
      count = log.countAfter;  // goes on after its own last record
    }
    LoadOutcome outcome;
    bool fillAnew = false;
    {
      LineReader reader(log.path, log.cursor, unfinished_);
      // Records before the newest ones change: the table is filled anew, once this reader has
      // let go of the log's cursor.
      fillAnew = state_.Dropped(LogKind::Realtime) > 0 && (reader.Restarted() || shifted);
      if (fillAnew) {
        if (reader.Restarted()) update.messages.push_back(ReadAgainMessage(log.path));
        outcome = LoadOutcome::Completed;
      } else if (reader.Restarted()) {
        // When nothing was dropped, a restarted log rewinds to its first record number and writes
        // over its own slots.
        count = log.countBefore;
        log.report = {};
        update.Of(LogKind::Realtime).readAgain = true;
        update.messages.push_back(ReadAgainMessage(log.path));
      }
      if (!fillAnew) {
        const int32_t countBefore = count;
        outcome = TakeRealtimeLines(reader, target, log.report, listener);
        // firstTaken is the first record number added in this poll: a count of 10 that rises to 13
        // gives 11.
        if (count > countBefore && firstTaken == 0) firstTaken = countBefore + 1;
        update.bytesRead += reader.BytesRead();
      }
    }
    if (fillAnew) return ReadRealtimeAgain(listener, update);
    // Later logs must be read again once this one was unfinished or its end moved to a different
    // count.
    shifted = shifted || i >= unfinishedFrom_ || count != log.countAfter;
    log.countAfter = count;
    if (outcome == LoadOutcome::Stopped) {
      // The stopped log is marked as unfinished, so the next poll reads it and every log after it.
      unfinishedFrom_ = i;
      update.Of(LogKind::Realtime).count = count;
      SumReports();
      return outcome;
    }
  }
  unfinishedFrom_ = realtime_.size();
  if (!realtime_.empty()) count = realtime_.back().countAfter;
  SumReports();
  LogChange& change = update.Of(LogKind::Realtime);
  change.count = count;
  const int32_t dropped = state_.Dropped(LogKind::Realtime);
  const int32_t stored =
      tables_.Capacity() < count - dropped ? tables_.Capacity() : count - dropped;
  if (firstTaken != 0 && firstTaken - dropped <= stored) {
    change.firstSlot = std::max(1, firstTaken - dropped);
    change.lastSlot = stored;
  }
  return LoadOutcome::Completed;
}

LoadOutcome LogSetFollower::ReadRealtimeAgain(LoadListener& listener, FollowUpdate& update) {
  // Count and drops restart from zero, and every log is read from its start with a fresh cursor;
  // the loop ends at the first stop.
  state_.Count(LogKind::Realtime) = 0;
  state_.Dropped(LogKind::Realtime) = 0;
  const ReadTarget target = Target();
  LoadOutcome outcome = LoadOutcome::Completed;
  for (size_t i = 0; i < realtime_.size() && outcome == LoadOutcome::Completed; ++i) {
    FollowedRealtimeLog& log = realtime_[i];
    log.cursor = {};
    log.report = {};
    log.countBefore = state_.Count(LogKind::Realtime);
    LineReader reader(log.path, log.cursor, unfinished_);
    outcome = TakeRealtimeLines(reader, target, log.report, listener);
    log.countAfter = state_.Count(LogKind::Realtime);
    update.bytesRead += reader.BytesRead();
    // A stop leaves unfinishedFrom_ at the stopped log, so the next poll reads it and every log
    // after it.
    unfinishedFrom_ = outcome == LoadOutcome::Completed ? i + 1 : i;
  }
  SumReports();
  LogChange& change = update.Of(LogKind::Realtime);
  change.readAgain = true;
  change.count = state_.Count(LogKind::Realtime);
  const int32_t stored =
      std::min(tables_.Capacity(), change.count - state_.Dropped(LogKind::Realtime));
  // After a full reread, every stored slot from 1 to the stored count has changed.
  if (stored > 0) {
    change.firstSlot = 1;
    change.lastSlot = stored;
  }
  return outcome;
}

void LogSetFollower::PollEntries(FollowedEntryLog& log, LogChange& change, LoadListener& listener,
                                 FollowUpdate& update) {
  const FileLook look = Look(log.Path(), log.cursor, unfinished_);
  NoteGone(log.Path(), log.cursor, look, log.goneTold, update);
  if (look != FileLook::Changed) return;
  EntryTableWriter& writer = log.Writer();
  int32_t first = 0;
  {
    LineReader reader(log.Path(), log.cursor, unfinished_);
    // A file that shrank or was replaced clears this writer's records before it is read again.
    if (reader.Restarted()) {
      writer.Clear();
      change.readAgain = true;
      update.messages.push_back(ReadAgainMessage(log.Path()));
    }
    // A returned 0 means no slot changed, so no slot range is reported.
    first = TakeEntryLines(reader, writer);
    update.bytesRead += reader.BytesRead();
  }
  change.count = writer.Count();
  const int32_t stored = std::min(tables_.Capacity(), change.count - state_.Dropped(writer.Log()));
  if (first != 0) {
    change.firstSlot = first;
    change.lastSlot = stored;
  }
  // The count line is sent only when the count moved or the log was read again.
  if (change.count != change.countBefore || change.readAgain) {
    listener.CountLine(writer.Log(), EntryCountLine(writer.Log(), change.count, log.Path()));
  }
}

}  // namespace telemetry
