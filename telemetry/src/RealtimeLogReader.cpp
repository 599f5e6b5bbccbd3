#include <string_view>

#include "ReaderSteps.h"
#include "telemetry/NumericValue.h"

namespace telemetry {
namespace {

constexpr std::string_view kMarker = "QUOLAR-1";
constexpr char kNoTelemetry[] = "no Quolar-1 telemetry found";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

int16_t FrameNumber(std::string_view frameId) {
  const double value = RoundHalfEven(NumericValue(TrimBlanks(frameId.substr(0, 2))));
  // Two characters hold at most "99" or "-9", so the value always fits.
  return static_cast<int16_t>(value);
}

LoadOutcome TakeRealtimeLines(LineReader& reader, TelemetryStore& store, RealtimeReport& report,
                              LoadListener& listener) {
  RealtimeRecord beyondTable;
  std::string_view line;
  while (reader.Next(line)) {
    if (reader.LineNumber() == 1) continue;  // the header, whatever it holds
    if (line.find(kMarker) == std::string_view::npos) {
      ++report.skippedLines;
      continue;
    }
    const int32_t n = ++store.RealtimeCount;
    listener.RecordCounted(n);
    listener.ProcessPendingEvents();
    if (listener.StopRequested()) return LoadOutcome::Stopped;
    // A line beyond the table is counted but not stored: its own columns still give the
    // time, the frame number and the message.
    const bool stored = n <= store.Capacity();
    RealtimeRecord& record = stored ? store.Realtime(n) : beyondTable;
    record.Assign(line);
    if (record.FieldCount() < kRealtimeFieldCount) ++report.shortLines;
    if (!stored) ++report.beyondCapacity;
    record.TimeLabelInto(store.CurrentTimeLabel);
    if (stored) listener.RecordStored(n);
    store.CurrentFrameNumber = FrameNumber(record.Field(4));
    if (DecodeFitterMessage(store.CurrentFrameNumber, record.Field(kPayloadField), store.Fitter,
                            &report.badHexPairs)) {
      listener.FitterSlotChanged(store.CurrentFrameNumber);
    }
    listener.Diagnostic(store.Fitter.Diagnostics().back());
  }
  return LoadOutcome::Completed;
}

LoadOutcome LoadRealtimeLog(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
                            TelemetryStore& store, RealtimeReport& report, LoadListener& listener) {
  cursor = {};
  listener.BusyChanged(true);
  LineReader reader(path, cursor, unfinished);
  listener.StatusText(path);
  const LoadOutcome outcome = TakeRealtimeLines(reader, store, report, listener);
  listener.BusyChanged(false);
  if (outcome == LoadOutcome::Stopped) return outcome;
  listener.RealtimeFileFinished();
  if (store.RealtimeCount == 0) listener.NoTelemetry(LogKind::Realtime, kNoTelemetry);
  return LoadOutcome::Completed;
}

LoadOutcome LoadRealtimeLog(const std::string& path, TelemetryStore& store,
                            LoadListener& listener) {
  FileCursor cursor;
  return LoadRealtimeLog(path, cursor, UnfinishedLine::Take, store, store.RealtimeLoadReport,
                         listener);
}

}  // namespace telemetry
