#include "JsonDump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <memory>

#include "JsonStream.h"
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

void WriteRealtimeRecords(JsonStream& json, const TelemetryStore& store) {
  json.BeginArray();
  std::string label;
  for (int slot = 1; slot <= store.StoredCount(LogKind::Realtime); ++slot) {
    const RealtimeRecord& record = store.Realtime(slot);
    json.BeginObject();
    json.Key("fields").BeginArray();
    for (int c = 0; c < kRealtimeFieldCount; ++c) json.LogText(record.Field(c));
    json.End();
    record.TimeLabelInto(label);
    json.Key("time_label").LogText(label);
    json.End();
  }
  json.End();
}

template <typename Record>
void WriteOrbitRecords(JsonStream& json, const TelemetryStore& store, int32_t count) {
  json.BeginArray();
  for (int slot = 1; slot <= store.StoredOf(count); ++slot) {
    const Record& record = store.Orbit<Record>(slot);
    json.BeginObject();
    json.Key("time_label").LogText(record.TimeLabel);
    json.Key("values").BeginArray();
    for (int k = 1; k <= Record::kValueCount; ++k) json.Number(record.Values[k]);
    json.End();
    json.End();
  }
  json.End();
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

bool WriteLogSetJson(const TelemetryStore& store, const QJsonArray& messages, QIODevice& out,
                     QJsonDocument::JsonFormat format) {
  // The members in the order a QJsonObject keeps them: by key.
  JsonStream json(out, format);
  json.BeginObject();
  json.Key("current_log_path").Value(QString::fromStdString(store.CurrentLogPath));
  json.Key("diagnostics").BeginArray();
  for (const std::string& line : store.Fitter.Diagnostics()) json.LogText(line);
  json.End();
  json.Key("fitter_messages").Value(FitterSlots(store.Fitter));
  json.Key("hrd");
  WriteOrbitRecords<HrdRecord>(json, store, store.HrdCount);
  json.Key("hrd_count").Value(store.HrdCount);
  json.Key("messages").Value(messages);
  json.Key("realtime");
  WriteRealtimeRecords(json, store);
  json.Key("realtime_count").Value(store.RealtimeCount);
  json.Key("report").Value(Report(store));
  json.Key("wod");
  WriteOrbitRecords<WodRecord>(json, store, store.WodCount);
  json.Key("wod_count").Value(store.WodCount);
  json.End();
  return json.Flush();
}

bool DumpLogSetAsJson(std::vector<std::string> realtimeLogs, int32_t capacity, QIODevice& out) {
  auto store = std::make_unique<TelemetryStore>(capacity);
  MessageCollector collector;
  store->ResetCounts();
  SortAsFileList(realtimeLogs);
  ReadLogSet(realtimeLogs, *store, collector);
  return WriteLogSetJson(*store, collector.messages, out, QJsonDocument::Indented);
}

}  // namespace app
