#include "JsonDump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <memory>

#include "telemetry/CodePage.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogTypes.h"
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

QJsonArray EntryRecords(const TelemetryStore& store, LogKind log) {
  QJsonArray records;
  for (int slot = 1; slot <= store.StoredCount(log); ++slot) {
    const EntryRecord record = store.Entry(log, slot);
    QJsonArray values;
    for (size_t k = 1; k < record.Values.size(); ++k) values.append(record.Values[k]);
    records.append(QJsonObject{{"time_label", LogText(record.TimeLabel)}, {"values", values}});
  }
  return records;
}

QString Key(const LogType& type, const char* suffix = "") {
  return QString::fromUtf8(type.key.data(), static_cast<qsizetype>(type.key.size())) + suffix;
}

QJsonArray FitterSlots(const FitterMessages& fitter) {
  QJsonArray entries;
  for (int frame = kFirstFitterFrame; frame <= kLastFitterFrame; ++frame) {
    entries.append(FitterSlotJson(fitter, frame));
  }
  return entries;
}

QJsonObject Report(const TelemetryStore& store) {
  QJsonObject report;
  for (const LogType& type : LogTypes()) {
    const LogReport& log = store.State().Report(type.kind);
    if (type.layout == RecordLayout::Frame) {
      report.insert(Key(type), QJsonObject{{"skipped_lines", log.skippedLines},
                                           {"short_lines", log.shortLines},
                                           {"beyond_capacity", log.beyondCapacity},
                                           {"bad_hex_pairs", log.badHexPairs}});
    } else {
      report.insert(Key(type), QJsonObject{{"short_entries", log.shortLines},
                                           {"beyond_capacity", log.beyondCapacity}});
    }
  }
  return report;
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
  for (const std::string& line : store.State().Fitter.Diagnostics()) {
    diagnostics.append(LogText(line));
  }
  QJsonObject set{
      {"fitter_messages", FitterSlots(store.State().Fitter)},
      {"diagnostics", diagnostics},
      {"current_log_path", QString::fromStdString(store.State().CurrentLogPath)},
      {"messages", messages},
      {"report", Report(store)},
  };
  for (const LogType& type : LogTypes()) {
    set.insert(Key(type, "_count"), store.Count(type.kind));
    set.insert(Key(type), type.layout == RecordLayout::Frame ? RealtimeRecords(store)
                                                             : EntryRecords(store, type.kind));
  }
  return set;
}

QByteArray DumpLogSetAsJson(std::vector<std::string> realtimeLogs, int32_t capacity) {
  auto store = std::make_unique<TelemetryStore>(capacity);
  MessageCollector collector;
  store->State().ResetCounts();
  SortAsFileList(realtimeLogs);
  ReadLogSet(realtimeLogs, *store, collector);
  return QJsonDocument(LogSetJson(*store, collector.messages)).toJson(QJsonDocument::Indented);
}

}  // namespace app
