/*
 * Builds the text that describes a finished load: for each log type, what its lines passed over,
 * and which types hold more records than the table can show. Both public functions walk LogTypes
 * in order and join the pieces with separators.
 */
#include "telemetry/LoadReport.h"

#include <cctype>
#include <vector>

#include "telemetry/LogTypes.h"

namespace telemetry {
namespace {

// The singular word is used only for exactly one: 1 gives "1 line" and 0 gives "0 lines".
std::string Count(int32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Capitalised(std::string_view name) {
  std::string text(name);
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::string Summary(const LogType& type, const LogReport& report) {
  const std::string head = Capitalised(type.name) + ": ";
  if (type.layout == RecordLayout::Frame) {
    return head + Count(report.skippedLines, "line", "lines") + " without telemetry, " +
           Count(report.shortLines, "short frame", "short frames") + ", " +
           Count(report.beyondCapacity, "frame", "frames") + " beyond the table, " +
           Count(report.badHexPairs, "bad hex pair", "bad hex pairs");
  }
  return head + Count(report.shortLines, "short entry", "short entries") + ", " +
         Count(report.beyondCapacity, "line", "lines") + " beyond the table";
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  // The separator goes only between parts, and an empty list gives an empty string.
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

}  // namespace

std::string SummariseLoadReport(const TelemetryStore& store) {
  std::vector<std::string> parts;
  for (const LogType& type : LogTypes()) {
    parts.push_back(Summary(type, store.State().Report(type.kind)));
  }
  return Joined(parts, "; ");
}

std::string CapacityNotice(const TelemetryStore& store) {
  std::vector<std::string> over;
  std::vector<std::string> newest;
  for (const LogType& type : LogTypes()) {
    const int32_t count = store.Count(type.kind);
    // A type at or under capacity adds nothing, so the notice is empty when every type fits.
    if (count <= store.Capacity()) continue;
    const std::string stored = std::to_string(store.StoredCount(type.kind));
    const std::string records = std::to_string(count) + " " + std::string(type.recordsWord);
    // With drops, the table keeps the newest records. For example, StoredCount 1000 and count 1200
    // give "the newest 1000 of 1200" followed by the type's records word.
    if (store.Dropped(type.kind) > 0) {
      newest.push_back("the newest " + stored + " of " + records);
    } else {
      over.push_back(records + ", " + stored + " shown");
    }
  }
  std::vector<std::string> parts;
  if (!newest.empty()) parts.push_back("following: " + Joined(newest, ", "));
  if (!over.empty()) parts.push_back(Joined(over, ", ") + ": raise RECORDS in conf.ini");
  return Joined(parts, "; ");
}

}  // namespace telemetry
