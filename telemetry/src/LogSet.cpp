#include "telemetry/LogSet.h"

namespace telemetry {
namespace {

std::string ReplaceEvery(const std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    const size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

}  // namespace

std::string WodPathFor(const std::string& realtimePath) {
  return ReplaceEvery(realtimePath, "rt", "wo");
}

std::string HrdPathFor(const std::string& realtimePath) {
  return ReplaceEvery(realtimePath, "rt", "hr");
}

LoadOutcome ReadLogSet(const std::vector<std::string>& fileList, TelemetryStore& store,
                       LoadListener& listener) {
  for (const std::string& entry : fileList) {
    store.CurrentLogPath = entry;
    listener.StatusText(store.CurrentLogPath);
    if (LoadRealtimeLog(store.CurrentLogPath, store, listener) == LoadOutcome::Stopped) {
      return LoadOutcome::Stopped;
    }
    if (listener.StopRequested()) return LoadOutcome::Stopped;
    store.CurrentLogPath = WodPathFor(entry);
    LoadWodLog(store.CurrentLogPath, store, listener);
    if (listener.StopRequested()) return LoadOutcome::Stopped;
    store.CurrentLogPath = HrdPathFor(entry);
    LoadHrdLog(store.CurrentLogPath, store, listener);
    if (listener.StopRequested()) return LoadOutcome::Stopped;
  }
  return LoadOutcome::Completed;
}

}  // namespace telemetry
