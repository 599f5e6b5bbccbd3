#include "telemetry/LogSet.h"

#include "telemetry/LogSetFollower.h"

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
  LogSetFollower once(store);
  return once.Open(fileList, listener, UnfinishedLine::Take);
}

}  // namespace telemetry
