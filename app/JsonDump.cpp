/*
 * Writes the loaded telemetry as one JSON object streamed through JsonStream, so a large set is
 * never built in memory. WriteLogSetJson keeps each top-level member as a closure in a std::map,
 * which writes them out in key order. DumpLogSetAsJson reads the sorted logs into a fresh store,
 * computes channels over every log's stored slots, then calls WriteLogSetJson. RealtimeRecordJson
 * and FitterSlotJson build small QJsonObjects for single records and message slots.
 */
#include "JsonDump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "ChannelsJson.h"
#include "JsonStream.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"
#include "telemetry/CodePage.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogTypes.h"
#include "telemetry/TextOrder.h"

namespace app {
namespace {

using namespace telemetry;

// Log bytes are single bytes of the Western code page.
QString LogText(std::string_view bytes) {
  // Each byte is decoded as Windows-1252 before it becomes a QString.
  return QString::fromStdString(DecodeCodePage(CodePage::Windows1252, bytes));
}

void WriteRealtimeRecords(JsonStream& json, const TelemetryStore& store) {
  json.BeginArray();
  std::string label;
  for (int slot = 1; slot <= store.StoredCount(LogKind::Realtime); ++slot) {
    const RealtimeRecord& record = store.Realtime(slot);
    json.BeginObject();
    json.Key("fields").BeginArray();
    // Every real-time field goes through LogText, which copies plain ASCII as is and decodes the
    // rest.
    for (int c = 0; c < kRealtimeFieldCount; ++c) json.LogText(record.Field(c));
    json.End();
    // One label buffer is reused across records instead of allocating a string per slot.
    record.TimeLabelInto(label);
    json.Key("time_label").LogText(label);
    json.End();
  }
  json.End();
}

void WriteEntryRecords(JsonStream& json, const TelemetryStore& store, LogKind log) {
  json.BeginArray();
  for (int slot = 1; slot <= store.StoredCount(log); ++slot) {
    const EntryRecord record = store.Entry(log, slot);
    json.BeginObject();
    json.Key("time_label").LogText(record.TimeLabel);
    json.Key("values").BeginArray();
    // Index 0 of Values is not written; the array starts at index 1.
    for (size_t k = 1; k < record.Values.size(); ++k) json.Number(record.Values[k]);
    json.End();
    json.End();
  }
  json.End();
}

// For example, a type with key K and suffix "_count" gives "K_count".
std::string Key(const LogType& type, const char* suffix = "") {
  return std::string(type.key) + suffix;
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
    // Frame logs report four counts. Entry logs report two, with shortLines shown as
    // "short_entries".
    if (type.layout == RecordLayout::Frame) {
      report.insert(QString::fromStdString(Key(type)),
                    QJsonObject{{"skipped_lines", log.skippedLines},
                                {"short_lines", log.shortLines},
                                {"beyond_capacity", log.beyondCapacity},
                                {"bad_hex_pairs", log.badHexPairs}});
    } else {
      report.insert(
          QString::fromStdString(Key(type)),
          QJsonObject{{"short_entries", log.shortLines}, {"beyond_capacity", log.beyondCapacity}});
    }
  }
  return report;
}

}  // namespace

void MessageCollector::NoTelemetry(LogKind kind, const std::string& message) {
  messages.append(QString::fromStdString(message));
  // logs stays parallel to messages, holding one kind per message.
  logs.push_back(kind);
}

QJsonObject RealtimeRecordJson(const RealtimeRecord& record) {
  QJsonArray fields;
  for (int c = 0; c < kRealtimeFieldCount; ++c) fields.append(LogText(record.Field(c)));
  return {{"time_label", LogText(record.TimeLabel())}, {"fields", fields}};
}

QJsonObject FitterSlotJson(const FitterMessages& fitter, int frame) {
  const FitterSlot& slot = fitter.Slot(frame);
  // Unset becomes JSON null, and any other charset is written as its enum's integer.
  const QJsonValue charset = slot.charset == FitterCharset::Unset
                                 ? QJsonValue(QJsonValue::Null)
                                 : QJsonValue(static_cast<int>(slot.charset));
  QJsonValue direction(QJsonValue::Null);
  if (slot.direction != ReadingDirection::Unset) {
    direction = slot.direction == ReadingDirection::RightToLeft ? "rtl" : "ltr";
  }
  // Slots are numbered from 1. For example, kFirstFitterFrame gives "FM1" and kFirstFitterFrame +
  // 2 gives "FM3".
  return {{"slot", QString("FM%1").arg(frame - kFirstFitterFrame + 1)},
          {"frame", frame},
          {"text", QString::fromStdString(slot.text)},
          {"charset", charset},
          {"direction", direction},
          {"debug_colour", slot.debugColour}};
}

bool WriteLogSetJson(const TelemetryStore& store, const QJsonArray& messages, QIODevice& out,
                     QJsonDocument::JsonFormat format, const QJsonArray& channelSummaries) {
  // The members in the order a QJsonObject keeps them: by key.
  const ReaderState& state = store.State();
  std::map<std::string, std::function<void(JsonStream&)>> members{
      {"current_log_path",
       [&](JsonStream& json) { json.Value(QString::fromStdString(state.CurrentLogPath)); }},
      {"diagnostics",
       [&](JsonStream& json) {
         json.BeginArray();
         for (const std::string& line : state.Fitter.Diagnostics()) json.LogText(line);
         json.End();
       }},
      {"fitter_messages", [&](JsonStream& json) { json.Value(FitterSlots(state.Fitter)); }},
      {"messages", [&](JsonStream& json) { json.Value(messages); }},
      {"report", [&](JsonStream& json) { json.Value(Report(store)); }},
  };
  // Without channels the document stays as it was before there were any.
  if (!channelSummaries.isEmpty()) {
    // This member is added only when there are summaries, so a set without channels has no
    // "channels" key.
    members["channels"] = [&channelSummaries](JsonStream& json) { json.Value(channelSummaries); };
  }
  for (const LogType& type : LogTypes()) {
    // Each log adds two members, "<key>_count" and "<key>", and the closures capture the store by
    // reference.
    members[Key(type, "_count")] = [&store, kind = type.kind](JsonStream& json) {
      json.Value(store.Count(kind));
    };
    members[Key(type)] = [&store, &type](JsonStream& json) {
      if (type.layout == RecordLayout::Frame) {
        WriteRealtimeRecords(json, store);
      } else {
        WriteEntryRecords(json, store, type.kind);
      }
    };
  }
  JsonStream json(out, format);
  json.BeginObject();
  // Keys come out in the map's sorted order, each followed by the value its closure writes.
  for (const auto& [key, write] : members) {
    json.Key(key);
    write(json);
  }
  json.End();
  // Flush reports whether any earlier write to the device was short.
  return json.Flush();
}

bool DumpLogSetAsJson(std::vector<std::string> realtimeLogs, int32_t capacity,
                      const channels::ChannelSet& channelSet, QIODevice& out) {
  auto store = std::make_unique<TelemetryStore>(capacity);
  MessageCollector collector;
  store->State().ResetCounts();
  SortAsFileList(realtimeLogs);
  ReadLogSet(realtimeLogs, *store, collector);
  channels::ChannelValues values(channelSet);
  const channels::StoreInputs inputs(*store);
  // Unlike the CSV export, channels are updated for the stored slots of every log type, not just
  // one.
  for (const LogType& type : LogTypes()) {
    values.Update(inputs, type.kind, 1, store->StoredCount(type.kind));
  }
  return WriteLogSetJson(
      *store, collector.messages, out, QJsonDocument::Indented,
      ChannelSummaries(channelSet, [&values](size_t k) { return values.Of(k); }));
}

}  // namespace app
