/*
 * Keeps one shared table of log types and answers lookups by kind over it. Each row holds the
 * kind, its names, the token in its file name, its record layout, its value count, a count word
 * and the text shown when a log holds no telemetry. A sibling log's path comes from the real-time
 * path by putting the type's token in place of "rt". Tests may append rows up to kMaxLogTypes.
 */
#include "telemetry/LogTypes.h"

#include <stdexcept>

namespace telemetry {
namespace {

std::vector<LogType>& Table() {
  // The table is built on the first call and shared by every later call. AddLogTypeForTests grows
  // this same vector, and a growing vector may reallocate, which leaves earlier spans from
  // LogTypes pointing at freed memory.
  static std::vector<LogType> table{
      {LogKind::Realtime, "real-time", "realtime", "", RecordLayout::Frame, 0, "frames",
       "no Quolar-1 telemetry found"},
      {LogKind::Wod, "WOD", "wod", "wo", RecordLayout::Entry, 20, "WOD records",
       "no Quolar-1 WOD telemetry found"},
      {LogKind::Hrd, "HRD", "hrd", "hr", RecordLayout::Entry, 16, "HRD records",
       "no Quolar-1 HRD telemetry found"},
  };
  return table;
}

std::string ReplaceEvery(const std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    // Each search starts after the text just replaced, so text inside a replacement is never
    // matched again.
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

std::span<const LogType> LogTypes() { return Table(); }

const LogType& TypeOf(LogKind kind) {
  for (const LogType& type : Table()) {
    if (type.kind == kind) return type;
  }
  // This is reached only when no row has the kind.
  throw std::out_of_range("no log type " + std::to_string(IndexOf(kind)));
}

std::string_view LogName(LogKind kind) { return TypeOf(kind).name; }

std::string PathInSet(const LogType& type, const std::string& realtimePath) {
  if (type.siblingToken.empty()) return realtimePath;
  // For example, "log_rt.csv" with the token "wo" gives "log_wo.csv". Every "rt" is replaced,
  // including any in a directory name.
  return ReplaceEvery(realtimePath, "rt", type.siblingToken);
}

void AddLogTypeForTests(const LogType& type) {
  // Both the number of rows and the kind's index must stay below kMaxLogTypes, because arrays of
  // that size are indexed by IndexOf.
  if (Table().size() >= kMaxLogTypes || IndexOf(type.kind) >= kMaxLogTypes) {
    throw std::length_error("no room for another log type");
  }
  Table().push_back(type);
}

}  // namespace telemetry
