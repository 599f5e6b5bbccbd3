#include "CsvExport.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "ChannelsJson.h"
#include "JsonDump.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"
#include "document/CsvText.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogTypes.h"
#include "telemetry/TextOrder.h"

namespace app {
namespace {

using telemetry::LogKind;

void Tell(const QString& text) {
  std::fprintf(stderr, "quolar-viewer: %s\n", qUtf8Printable(text));
}

// A column of the export: a field, or a computed channel.
struct Column {
  QString name;
  QString header;  // "PanelVoltX (mV)"
  const telemetry::FieldEntry* field = nullptr;
  size_t channel = 0;  // when field is nullptr
  LogKind log = LogKind::Realtime;
};

QString Header(const QString& name, std::string_view unit) {
  if (unit.empty()) return name;
  return name + " (" + QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size())) + ")";
}

std::optional<std::vector<Column>> Columns(const QString& list, const channels::ChannelSet& set,
                                           QString& error) {
  std::vector<Column> columns;
  QStringList unknown;
  for (const QString& entry : list.split(',')) {
    const QString name = entry.trimmed();
    const std::string key = name.toStdString();
    if (name.isEmpty()) {
      error = "--fields holds an empty name";
      return std::nullopt;
    }
    if (const telemetry::FieldEntry* field = telemetry::FieldCatalogue::FindByName(key)) {
      if (!field->charted || field->element < 0) {
        error = name + " has no value to write";
        return std::nullopt;
      }
      columns.push_back({name, Header(name, field->unit), field, 0, field->log});
    } else if (const std::optional<size_t> channel = set.Find(key)) {
      const channels::Channel& defined = set.Channels()[*channel];
      columns.push_back(
          {name, Header(name, defined.definition.unit), nullptr, *channel, defined.log});
    } else {
      unknown << name;
    }
  }
  if (!unknown.isEmpty()) {
    error = (unknown.size() == 1 ? "unknown field or channel " : "unknown fields or channels ") +
            unknown.join(", ") + " (fields as the Fields list names them: PanelVoltX, " +
            "WOD:Battery Temp, HRD:Magnetometer +X)";
    return std::nullopt;
  }
  const auto other = std::find_if(columns.begin(), columns.end(), [&columns](const Column& c) {
    return c.log != columns.front().log;
  });
  if (other != columns.end()) {
    const auto logName = [](LogKind log) { return QString::fromUtf8(telemetry::LogName(log)); };
    error = other->name + " is of the " + logName(other->log) + " log and " + columns.front().name +
            " of the " + logName(columns.front().log) +
            " log: one export writes the records of one log";
    return std::nullopt;
  }
  return columns;
}

// Every column's values for slots 1..records.
std::vector<std::vector<double>> ColumnValues(const std::vector<Column>& columns,
                                              const channels::ChannelSet& set,
                                              const telemetry::TelemetryStore& store, int records) {
  const channels::StoreInputs inputs(store);
  channels::ChannelValues computed(set);
  computed.Update(inputs, columns.front().log, 1, records);
  std::vector<std::vector<double>> values;
  for (const Column& column : columns) {
    if (column.field == nullptr) {
      const std::span<const double> channel = computed.Of(column.channel);
      values.emplace_back(channel.begin(), channel.end());
    } else {
      values.emplace_back(static_cast<size_t>(records));
      inputs.FieldValues(*column.field, 1, values.back());
    }
  }
  return values;
}

bool WriteCsv(const QString& path, const std::vector<Column>& columns,
              const std::vector<std::vector<double>>& values,
              const telemetry::TelemetryStore& store, int records) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QStringList header{"slot", "time"};
  for (const Column& column : columns) header << document::CsvField(column.header);
  QByteArray text = header.join(',').toUtf8() + "\r\n";
  const LogKind log = columns.front().log;
  for (int slot = 1; slot <= records; ++slot) {
    QString row = QString::number(slot) + ',' +
                  document::CsvField(document::RecordTimeLabel(store, log, slot));
    for (const std::vector<double>& column : values) {
      const double value = column[static_cast<size_t>(slot - 1)];
      row += ',';
      if (!std::isnan(value)) row += document::ValueText(value);
    }
    text += row.toUtf8() + "\r\n";
    if (text.size() > (1 << 20)) {
      if (file.write(text) != text.size()) return false;
      text.clear();
    }
  }
  return file.write(text) == text.size() && file.flush();
}

}  // namespace

int RunCsvExport(CsvExportRequest request) {
  const std::optional<channels::ChannelSet> set = ReadHeadlessChannels(request.channelsPath);
  if (!set) return 2;
  QString error;
  const std::optional<std::vector<Column>> columns = Columns(request.fields, *set, error);
  if (!columns) {
    Tell(error);
    return 2;
  }

  auto store = std::make_unique<telemetry::TelemetryStore>(request.capacity);
  MessageCollector collector;
  store->State().ResetCounts();
  telemetry::SortAsFileList(request.realtimeLogs);
  telemetry::ReadLogSet(request.realtimeLogs, *store, collector);
  for (const QJsonValue& message : collector.messages) Tell(message.toString());

  const LogKind log = columns->front().log;
  const int records = store->StoredCount(log);
  if (!WriteCsv(request.outputPath, *columns, ColumnValues(*columns, *set, *store, records), *store,
                records)) {
    Tell("cannot write " + request.outputPath);
    return 1;
  }
  const bool noTelemetry =
      std::find(collector.logs.begin(), collector.logs.end(), log) != collector.logs.end();
  return noTelemetry ? 1 : 0;
}

}  // namespace app
