#include "telemetry/LoadReport.h"

namespace telemetry {
namespace {

std::string Count(int32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Orbit(const char* name, const OrbitReport& report) {
  return std::string(name) + ": " + Count(report.shortEntries, "short entry", "short entries") +
         ", " + Count(report.beyondCapacity, "line", "lines") + " beyond the table";
}

}  // namespace

std::string SummariseLoadReport(const TelemetryStore& store) {
  const RealtimeReport& rt = store.RealtimeLoadReport;
  return "Real-time: " + Count(rt.skippedLines, "line", "lines") + " without telemetry, " +
         Count(rt.shortLines, "short frame", "short frames") + ", " +
         Count(rt.beyondCapacity, "frame", "frames") + " beyond the table, " +
         Count(rt.badHexPairs, "bad hex pair", "bad hex pairs") + "; " +
         Orbit("WOD", store.WodLoadReport) + "; " + Orbit("HRD", store.HrdLoadReport);
}

std::string CapacityNotice(const TelemetryStore& store) {
  std::string notice;
  for (LogKind kind : {LogKind::Realtime, LogKind::Wod, LogKind::Hrd}) {
    const int32_t count = store.Count(kind);
    if (count <= store.Capacity()) continue;
    if (!notice.empty()) notice += ", ";
    notice +=
        std::to_string(count) +
        (kind == LogKind::Realtime ? " frames" : " " + std::string(LogName(kind)) + " records") +
        ", " + std::to_string(store.StoredOf(count)) + " shown";
  }
  return notice.empty() ? notice : notice + ": raise RECORDS in conf.ini";
}

}  // namespace telemetry
