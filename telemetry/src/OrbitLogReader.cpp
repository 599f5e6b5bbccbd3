/*
 * Reads WOD and HRD logs line by line into their tables through OrbitTableWriter. It then reports
 * the record count to the listener and, when the count is zero, reports that no telemetry was
 * found. One template serves both record types, and only the kind and the message texts differ,
 * chosen from the record type. LoadOrbitLog resets the cursor and clears the writer first, so
 * every call reads the file again from its start.
 */
#include <string_view>

#include "ReaderSteps.h"

namespace telemetry {
namespace {

// What tells the WOD and the HRD reader apart; the algorithm is one.
struct OrbitLogTexts {
  LogKind kind;
  const char* countMiddle;
  const char* noTelemetry;
};

constexpr OrbitLogTexts kWodTexts{LogKind::Wod, " WOD records in ",
                                  "no Quolar-1 WOD telemetry found"};
constexpr OrbitLogTexts kHrdTexts{LogKind::Hrd, " HRD records in ",
                                  "no Quolar-1 HRD telemetry found"};

template <typename Record>
const OrbitLogTexts& TextsOf() {
  // Any record type other than WodRecord gets the HRD texts.
  return std::is_same_v<Record, WodRecord> ? kWodTexts : kHrdTexts;
}

template <typename Record>
void LoadWholeOrbitLog(const std::string& path, int32_t& count, OrbitReport& report,
                       TelemetryStore& store, LoadListener& listener) {
  OrbitTableWriter<Record> writer(store, count, report);
  FileCursor cursor;
  LoadOrbitLog(path, cursor, UnfinishedLine::Take, writer, listener);
}

}  // namespace

std::string OrbitCountLine(LogKind kind, int32_t count, const std::string& path) {
  const OrbitLogTexts& texts = kind == LogKind::Hrd ? kHrdTexts : kWodTexts;
  // For example, a count of 12 and the path "a.csv" give "12 WOD records in a.csv found". Any kind
  // other than Hrd uses the WOD wording.
  return std::to_string(count) + texts.countMiddle + path + " found";
}

template <typename Record>
int32_t TakeOrbitLines(LineReader& reader, OrbitTableWriter<Record>& writer) {
  std::string_view line;
  while (reader.Next(line)) writer.Add(line);
  // Sort places every line added since the previous Sort. Its result is the first slot whose
  // values changed.
  return writer.Sort();
}

template <typename Record>
void LoadOrbitLog(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
                  OrbitTableWriter<Record>& writer, LoadListener& listener) {
  cursor = {};
  writer.Clear();
  {
    LineReader reader(path, cursor, unfinished);
    TakeOrbitLines(reader, writer);
  }
  const OrbitLogTexts& texts = TextsOf<Record>();
  // Count includes every line added, including those beyond the table's capacity.
  listener.CountLine(texts.kind, OrbitCountLine(texts.kind, writer.Count(), path));
  if (writer.Count() == 0) listener.NoTelemetry(texts.kind, texts.noTelemetry);
}

// These explicit instantiations are needed because the template bodies are defined only in this
// source file.
template int32_t TakeOrbitLines(LineReader&, OrbitTableWriter<WodRecord>&);
template int32_t TakeOrbitLines(LineReader&, OrbitTableWriter<HrdRecord>&);
template void LoadOrbitLog(const std::string&, FileCursor&, UnfinishedLine,
                           OrbitTableWriter<WodRecord>&, LoadListener&);
template void LoadOrbitLog(const std::string&, FileCursor&, UnfinishedLine,
                           OrbitTableWriter<HrdRecord>&, LoadListener&);

void LoadWodLog(const std::string& path, TelemetryStore& store, LoadListener& listener) {
  LoadWholeOrbitLog<WodRecord>(path, store.WodCount, store.WodLoadReport, store, listener);
}

void LoadHrdLog(const std::string& path, TelemetryStore& store, LoadListener& listener) {
  LoadWholeOrbitLog<HrdRecord>(path, store.HrdCount, store.HrdLoadReport, store, listener);
}

}  // namespace telemetry
