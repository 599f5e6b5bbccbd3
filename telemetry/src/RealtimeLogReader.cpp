#include <string_view>

#include "telemetry/LineReader.h"
#include "telemetry/LogReaders.h"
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

LoadOutcome LoadRealtimeLog(const std::string& path, TelemetryStore& store,
                            LoadListener& listener) {
  listener.BusyChanged(true);
  LineReader reader(path);
  listener.StatusText(path);

  RealtimeRecord beyondTable;
  std::string_view line;
  if (reader.Next(line)) {  // line 1 is the header, whatever it holds
    while (reader.Next(line)) {
      if (line.find(kMarker) == std::string_view::npos) {
        ++store.RealtimeLoadReport.skippedLines;
        continue;
      }
      const int32_t n = ++store.RealtimeCount;
      listener.RecordCounted(n);
      listener.ProcessPendingEvents();
      if (listener.StopRequested()) {
        listener.BusyChanged(false);
        return LoadOutcome::Stopped;
      }
      // A line beyond the table is counted but not stored: its own columns still give the
      // time, the frame number and the message.
      RealtimeRecord& record = n <= store.Capacity() ? store.Realtime(n) : beyondTable;
      record.Assign(line);
      if (record.FieldCount() < kRealtimeFieldCount) ++store.RealtimeLoadReport.shortLines;
      if (n > store.Capacity()) ++store.RealtimeLoadReport.beyondCapacity;
      record.TimeLabelInto(store.CurrentTimeLabel);
      if (n <= store.Capacity()) listener.RecordStored(n);
      const std::string_view frameId = record.Field(4);
      const std::string_view payload = record.Field(kPayloadField);
      store.CurrentFrameNumber = FrameNumber(frameId);
      if (DecodeFitterMessage(store.CurrentFrameNumber, payload, store.Fitter,
                              &store.RealtimeLoadReport.badHexPairs)) {
        listener.FitterSlotChanged(store.CurrentFrameNumber);
      }
      listener.Diagnostic(store.Fitter.Diagnostics().back());
    }
  }

  listener.BusyChanged(false);
  listener.RealtimeFileFinished();
  if (store.RealtimeCount == 0) listener.NoTelemetry(LogKind::Realtime, kNoTelemetry);
  return LoadOutcome::Completed;
}

}  // namespace telemetry
