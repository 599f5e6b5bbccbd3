/*
 * Derives the wod and hrd sibling paths of a real-time log, and reads a whole log set once.
 */
#include "telemetry/LogSet.h"

#include "telemetry/LogSetFollower.h"
#include "telemetry/LogTypes.h"

namespace telemetry {

std::string WodPathFor(const std::string& realtimePath) {
  return PathInSet(TypeOf(LogKind::Wod), realtimePath);
}

std::string HrdPathFor(const std::string& realtimePath) {
  return PathInSet(TypeOf(LogKind::Hrd), realtimePath);
}

LoadOutcome ReadLogSet(const std::vector<std::string>& fileList, TelemetryStore& store,
                       LoadListener& listener) {
  // Take passes an unfinished last line on as a record instead of holding it back.
  LogSetFollower once(store);
  return once.Open(fileList, listener, UnfinishedLine::Take);
}

}  // namespace telemetry
