#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "channels/ChannelSet.h"
#include "telemetry/LoadListener.h"
#include "telemetry/Records.h"
#include "telemetry/TelemetryStore.h"

namespace app {

// Collects the "no Quolar-1 ... telemetry found" messages a load would show in boxes.
class MessageCollector : public telemetry::LoadListener {
 public:
  QJsonArray messages;
  std::vector<telemetry::LogKind> logs;  // the log of each message
  void NoTelemetry(telemetry::LogKind kind, const std::string& message) override;
};

// One real-time record: {"time_label", "fields"}.
QJsonObject RealtimeRecordJson(const telemetry::RealtimeRecord& record);
// One message slot: {"slot", "frame", "text", "charset", "direction", "debug_colour"}.
QJsonObject FitterSlotJson(const telemetry::FitterMessages& fitter, int frame);
// The loaded telemetry as one JSON document, written as it goes (a large set is never held as a
// whole): counts, every stored record, the message slots, the diagnostic list, the current log
// path, the messages the load showed and its report, and the computed channels' summaries when
// there are channels. The bytes are those QJsonDocument would write in the format. False when
// the device refused to write.
bool WriteLogSetJson(const telemetry::TelemetryStore& store, const QJsonArray& messages,
                     QIODevice& out, QJsonDocument::JsonFormat format,
                     const QJsonArray& channelSummaries = {});

// Runs the Open Log File flow headless on the given real-time logs (sorted as the file list
// sorts them, counts reset once) into tables of the given size, and writes the loaded telemetry
// as one indented JSON document, with the channels of the set. False when the device refused to
// write.
bool DumpLogSetAsJson(std::vector<std::string> realtimeLogs, int32_t capacity,
                      const channels::ChannelSet& channelSet, QIODevice& out);

}  // namespace app
