#include "JsonDump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <memory>

#include "telemetry/CodePage.h"
#include "telemetry/LogSet.h"
#include "telemetry/TextOrder.h"

namespace app {
namespace {

using namespace telemetry;

// Log bytes are single bytes of the Western code page.
QString LogText(std::string_view bytes) {
  return QString::fromStdString(DecodeCodePage(CodePage::Windows1252, bytes));
}

QJsonArray RealtimeRecords(const TelemetryStore& store) {
  QJsonArray records;
  for (int slot = 1; slot <= store.StoredCount(LogKind::Realtime); ++slot) {
    records.append(RealtimeRecordJson(store.Realtime(slot)));
  }
  return records;
}

template <typename Record>
QJsonArray OrbitRecords(const TelemetryStore& store, int32_t count) {
  QJsonArray records;
  for (int slot = 1; slot <= store.StoredOf(count); ++slot) {
    const Record& record = store.Orbit<Record>(slot);
    QJsonArray values;
    for (int k = 1; k <= Record::kValueCount; ++k) values.append(record.Values[k]);
    records.append(QJsonObject{{"time_label", LogText(record.TimeLabel)}, {"values", values}});
  }
  return records;
}

QJsonArray FitterSlots(const FitterMessages& fitter) {
  QJsonArray entries;
  for (int frame = kFirstFitterFrame; frame <= kLastFitterFrame; ++frame) {
    entries.append(FitterSlotJson(fitter, frame));
  }
  return entries;
}

QJsonObject Orbit(const OrbitReport& report) {
  return {{"short_entries", report.shortEntries}, {"beyond_capacity", report.beyondCapacity}};
}

QJsonObject Report(const TelemetryStore& store) {
  const RealtimeReport& rt = store.RealtimeLoadReport;
  return {{"realtime", QJsonObject{{"skipped_lines", rt.skippedLines},
                                   {"short_lines", rt.shortLines},
                                   {"beyond_capacity", rt.beyondCapacity},
                                   {"bad_hex_pairs", rt.badHexPairs}}},
          {"wod", Orbit(store.WodLoadReport)},
          {"hrd", Orbit(store.HrdLoadReport)}};
}

}  // namespace

void MessageCollector::NoTelemetry(LogKind kind, const std::string& message) {
  messages.append(QString::fromStdString(message));
  logs.push_back(kind);
}

QJsonObject RealtimeRecordJson(const RealtimeRecord& record) {
  QJsonArray fields;
  for (int c = 0; c < kRealtimeFieldCount; ++c) fields.append(LogText(record.Field(c)));
  return {{"time_label", LogText(record.TimeLabel())}, {"fields", fields}};
}

QJsonObject FitterSlotJson(const FitterMessages& fitter, int frame) {
  const FitterSlot& slot = fitter.Slot(frame);
  const QJsonValue charset = slot.charset == FitterCharset::Unset
                                 ? QJsonValue(QJsonValue::Null)
                                 : QJsonValue(static_cast<int>(slot.charset));
  QJsonValue direction(QJsonValue::Null);
  if (slot.direction != ReadingDirection::Unset) {
    direction = slot.direction == ReadingDirection::RightToLeft ? "rtl" : "ltr";
  }
  return {{"slot", QString("FM%1").arg(frame - kFirstFitterFrame + 1)},
          {"frame", frame},
          {"text", QString::fromStdString(slot.text)},
          {"charset", charset},
          {"direction", direction},
          {"debug_colour", slot.debugColour}};
}

QJsonObject LogSetJson(const TelemetryStore& store, const QJsonArray& messages) {
  QJsonArray diagnostics;
  for (const std::string& line : store.Fitter.Diagnostics()) diagnostics.append(LogText(line));
  return {
      {"realtime_count", store.RealtimeCount},
      {"wod_count", store.WodCount},
      {"hrd_count", store.HrdCount},
      {"realtime", RealtimeRecords(store)},
      {"wod", OrbitRecords<WodRecord>(store, store.WodCount)},
      {"hrd", OrbitRecords<HrdRecord>(store, store.HrdCount)},
      {"fitter_messages", FitterSlots(store.Fitter)},
      {"diagnostics", diagnostics},
      {"current_log_path", QString::fromStdString(store.CurrentLogPath)},
      {"messages", messages},
      {"report", Report(store)},
  };
}

QByteArray DumpLogSetAsJson(std::vector<std::string> realtimeLogs, int32_t capacity) {
  auto store = std::make_unique<TelemetryStore>(capacity);
  MessageCollector collector;
  store->ResetCounts();
  SortAsFileList(realtimeLogs);
  ReadLogSet(realtimeLogs, *store, collector);
  return QJsonDocument(LogSetJson(*store, collector.messages)).toJson(QJsonDocument::Indented);
}

}  // namespace app
