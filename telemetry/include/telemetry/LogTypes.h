#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/LogKind.h"

namespace telemetry {

// How the lines of a log become records.
enum class RecordLayout {
  // The chosen log: a record per marker line, its columns kept as text, the UTC time in
  // column 2, a hex payload in the last column.
  Frame,
  // A sibling: every line is a record, a time label before its first comma and numbers after
  // it; the values go to the slots in the sort buffer's order.
  Entry,
};

// One log of a set, described once. Code that differs from log to log reads its row.
struct LogType {
  LogKind kind;
  std::string_view name;          // in texts for users: "real-time", "WOD", "HRD"
  std::string_view key;           // in JSON and for scripts: "realtime", "wod", "hrd"
  std::string_view siblingToken;  // replaces every "rt" of the chosen log's path; empty for it
  RecordLayout layout;
  int valueCount;                // Entry: values a record keeps, columns 1..N after the label
  std::string_view recordsWord;  // counts in texts: "frames", "WOD records"
  std::string_view noTelemetry;  // what a read that finds no record says
};

// Every log of a set: the chosen real-time log first, then its siblings in reading order.
std::span<const LogType> LogTypes();
const LogType& TypeOf(LogKind kind);
std::string_view LogName(LogKind kind);
// The log's path in the set of a chosen real-time log: the path itself for the chosen log, for
// a sibling the path with every "rt" (case-sensitive, folders included) replaced by its token.
std::string PathInSet(const LogType& type, const std::string& realtimePath);

// For tests that show a further log goes through every part: adds its row before anything reads
// or shows logs (its fields go into the catalogue with FieldCatalogue::AddEntriesForTests).
void AddLogTypeForTests(const LogType& type);

}  // namespace telemetry
