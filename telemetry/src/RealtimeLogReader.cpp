/*
 * Reads real-time logs. Each line after the header that holds the marker is counted, stored in the
 * next table slot if one is free, and its frame number and payload field are passed to the
 * fitter-message decoder. The listener hears of each count, each stored slot, each changed fitter
 * slot and each diagnostic. It may also stop the read between lines. The three-argument
 * LoadRealtimeLog reads a whole file into the store with a fresh cursor, keeping the first records
 * when the table is full.
 */
#include <string_view>

#include "ReaderSteps.h"
#include "telemetry/LogTypes.h"
#include "telemetry/NumericValue.h"

namespace telemetry {
namespace {

constexpr std::string_view kMarker = "QUOLAR-1";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

int16_t FrameNumber(std::string_view frameId) {
  // Only the first two characters are read, with spaces trimmed, then rounded half to even. For
  // example, " 7" gives 7 and "12" gives 12. Text with no leading number gives 0.
  const double value = RoundHalfEven(NumericValue(TrimBlanks(frameId.substr(0, 2))));
  // Two characters hold at most "99" or "-9", so the value always fits.
  return static_cast<int16_t>(value);
}

LoadOutcome TakeRealtimeLines(LineReader& reader, const ReadTarget& target, LogReport& report,
                              LoadListener& listener) {
  ReaderState& state = target.state;
  int32_t& count = state.Count(LogKind::Realtime);
  int32_t& dropped = state.Dropped(LogKind::Realtime);
  const int32_t capacity = target.tables.Capacity();
  RealtimeRecord beyondTable;
  std::string_view line;
  while (reader.Next(line)) {
    if (reader.LineNumber() == 1) continue;  // the header, whatever it holds
    if (line.find(kMarker) == std::string_view::npos) {
      ++report.skippedLines;
      continue;
    }
    // The count lives in the shared reader state, so a later call on the same state goes on
    // numbering from where this one ended.
    const int32_t n = ++count;
    listener.RecordCounted(n);
    listener.ProcessPendingEvents();
    if (listener.StopRequested()) {
      --count;  // not stored: the counts stay those of the records read
      return LoadOutcome::Stopped;
    }
    // When following a set, the oldest record is dropped once the table is full, which holds the
    // slot at capacity. For example, with a capacity of 100, n of 101 and nothing dropped yet, one
    // record is dropped, dropped becomes 1 and the slot is 100.
    if (target.keepNewest && n - dropped > capacity) {
      target.tables.DropOldest(LogKind::Realtime, 1);
      ++dropped;
    }
    // A line beyond the table is counted but not stored: its own columns still give the
    // time, the frame number and the message.
    const int32_t slot = n - dropped;
    const bool stored = slot >= 1 && slot <= capacity;
    // One local record is reused for every line that is not stored, so its fields can still be
    // read.
    RealtimeRecord& record = stored ? target.tables.Frame(slot) : beyondTable;
    record.Assign(line);
    if (record.FieldCount() < kRealtimeFieldCount) ++report.shortLines;
    if (!stored) ++report.beyondCapacity;
    record.TimeLabelInto(state.CurrentTimeLabel);
    if (stored) listener.RecordStored(slot);
    state.CurrentFrameNumber = FrameNumber(record.Field(4));
    if (DecodeFitterMessage(state.CurrentFrameNumber, record.Field(kPayloadField), state.Fitter,
                            &report.badHexPairs)) {
      listener.FitterSlotChanged(state.CurrentFrameNumber);
    }
    // The newest diagnostic is passed on after every decode, whether or not a slot changed.
    listener.Diagnostic(state.Fitter.Diagnostics().back());
  }
  return LoadOutcome::Completed;
}

LoadOutcome LoadRealtimeLog(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
                            const ReadTarget& target, LogReport& report, LoadListener& listener) {
  cursor = {};
  listener.BusyChanged(true);
  LineReader reader(path, cursor, unfinished);
  listener.StatusText(path);
  const LoadOutcome outcome = TakeRealtimeLines(reader, target, report, listener);
  listener.BusyChanged(false);
  // A stopped read skips both the file-finished notice and the no-telemetry notice.
  if (outcome == LoadOutcome::Stopped) return outcome;
  listener.RealtimeFileFinished();
  if (target.state.Count(LogKind::Realtime) == 0) {
    listener.NoTelemetry(LogKind::Realtime, std::string(TypeOf(LogKind::Realtime).noTelemetry));
  }
  return LoadOutcome::Completed;
}

LoadOutcome LoadRealtimeLog(const std::string& path, TelemetryStore& store,
                            LoadListener& listener) {
  FileCursor cursor;
  StoreWriter tables(store);
  // keepNewest stays false here, so a full table keeps its first records and the lines after them
  // count as beyond capacity.
  return LoadRealtimeLog(path, cursor, UnfinishedLine::Take, {store.State(), tables},
                         store.State().Report(LogKind::Realtime), listener);
}

}  // namespace telemetry
