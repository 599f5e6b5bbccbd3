// The real-time reader on any bytes: the count is the number of marker lines after line 1, every
// stored slot holds exactly its line's columns, nothing beyond the table is written, message
// slots hold no more characters than their payload's text part can give, and reading the same
// bytes twice gives the same table.
#include "FuzzSupport.h"
#include "telemetry/LogReaders.h"

namespace {

using namespace telemetry;

std::string_view Column(std::string_view line, int c) {
  size_t pos = 0;
  for (int i = 0; i < c; ++i) {
    const size_t comma = line.find(',', pos);
    if (comma == std::string_view::npos) return {};
    pos = comma + 1;
  }
  return line.substr(pos, line.find(',', pos) - pos);
}

bool HasColumn(std::string_view line, int c) {
  size_t commas = 0;
  for (char ch : line) commas += ch == ',' ? 1 : 0;
  return static_cast<size_t>(c) <= commas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* store = new TelemetryStore;
  LoadListener quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::WriteInput(data, size, "log_rt.log");

  std::vector<std::string_view> markers;
  const auto lines = fuzz::SplitLines(text);
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].find("QUOLAR-1") != std::string_view::npos) markers.push_back(lines[i]);
  }

  for (int pass = 0; pass < 2; ++pass) {  // the second pass must give the same table
    store->State().ResetCounts();
    LoadRealtimeLog(path, *store, quiet);
    fuzz::Require(
        store->State().Count(telemetry::LogKind::Realtime) == static_cast<int32_t>(markers.size()),
        "the count is the number of marker lines after line 1");
    const int stored = store->StoredCount(telemetry::LogKind::Realtime);
    for (int n = 1; n <= stored; ++n) {
      const RealtimeRecord& record = store->Realtime(n);
      const std::string_view line = markers[n - 1];
      fuzz::Require(record.FieldCount() <= kRealtimeFieldCount, "at most 69 columns are kept");
      for (int c = 0; c < kRealtimeFieldCount; ++c) {
        fuzz::Require(record.Field(c) == Column(line, c), "a slot holds its own line's columns");
      }
      fuzz::Require(record.TimeLabel().empty() != HasColumn(line, 2),
                    "a time label exactly when the line has column 2");
    }
    for (int frame = kFirstFitterFrame; frame <= kLastFitterFrame; ++frame) {
      const FitterSlot& slot = store->State().Fitter.Slot(frame);
      if (slot.charset == FitterCharset::Unset) continue;
      size_t longest = 0;
      for (std::string_view line : markers) {
        const size_t payload = Column(line, kPayloadField).size();
        longest = std::max(longest, payload > 12 ? (payload - 12) / 2 : 0);
      }
      fuzz::Require(slot.text == kDebugFitterText || fuzz::CodePoints(slot.text) <= longest,
                    "a message has at most (payload length - 12) / 2 characters");
    }
  }
  return 0;
}
