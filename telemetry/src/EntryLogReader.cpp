/*
 * Reads a whole WOD or HRD file in one pass into its table and then tells the listener what was
 * found. The cursor and the writer are reset and then the lines are fed through
 * EntryTableWriter::Add and Sort. After that the record count is reported, along with the log
 * type's no-telemetry text when the count is zero.
 */
#include <string_view>

#include "ReaderSteps.h"
#include "telemetry/LogTypes.h"

namespace telemetry {

// For example, 12 records give "12 <recordsWord> in <path> found".
std::string EntryCountLine(LogKind log, int32_t count, const std::string& path) {
  return std::to_string(count) + " " + std::string(TypeOf(log).recordsWord) + " in " + path +
         " found";
}

int32_t TakeEntryLines(LineReader& reader, EntryTableWriter& writer) {
  std::string_view line;
  while (reader.Next(line)) writer.Add(line);
  return writer.Sort();
}

void LoadEntryLog(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
                  EntryTableWriter& writer, LoadListener& listener) {
  cursor = {};
  writer.Clear();
  {
    // The reader lives only inside this block, so it is gone before the count is reported.
    LineReader reader(path, cursor, unfinished);
    TakeEntryLines(reader, writer);
  }
  const LogKind log = writer.Log();
  listener.CountLine(log, EntryCountLine(log, writer.Count(), path));
  if (writer.Count() == 0) listener.NoTelemetry(log, std::string(TypeOf(log).noTelemetry));
}

// A one-shot read: the cursor is local, and an unfinished last line is taken as a record.
void LoadEntryLog(LogKind log, const std::string& path, TelemetryStore& store,
                  LoadListener& listener) {
  StoreWriter tables(store);
  EntryTableWriter writer(log, store.State(), tables);
  FileCursor cursor;
  LoadEntryLog(path, cursor, UnfinishedLine::Take, writer, listener);
}

void LoadWodLog(const std::string& path, TelemetryStore& store, LoadListener& listener) {
  LoadEntryLog(LogKind::Wod, path, store, listener);
}

void LoadHrdLog(const std::string& path, TelemetryStore& store, LoadListener& listener) {
  LoadEntryLog(LogKind::Hrd, path, store, listener);
}

}  // namespace telemetry
