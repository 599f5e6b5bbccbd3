/*
 * Turns a comma-separated list of field and channel names into CSV columns, reads the real-time
 * logs into a store, computes each column's values for every stored record of the columns' one log
 * and writes them as rows. RunCsvExport runs the steps in a fixed order: channels file, column
 * list, log check, opening the output, reading, computing, writing. Each failing step reports on
 * standard error and returns before the next one. A new or plain target goes through a QSaveFile,
 * so nothing lands in its place until every row has been written and committed.
 */
#include "CsvExport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
#include "document/TextConversion.h"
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
  // Null means the column is a computed channel, picked by channel.
  const telemetry::FieldEntry* field = nullptr;
  size_t channel = 0;  // when field is nullptr
  // Every column must share this log; Columns rejects a list that mixes logs.
  LogKind log = LogKind::Realtime;
  // A real-time field whose value is a text: the record's column as it stands.
  bool IsText() const {
    // A text field of a log without the frame layout is not a text column here, so it goes through
    // the numeric path in ColumnValues.
    return field != nullptr && field->text &&
           telemetry::TypeOf(log).layout == telemetry::RecordLayout::Frame;
  }
};

// For example, "PanelVoltX" with unit "mV" gives "PanelVoltX (mV)", and an empty unit gives the
// bare name.
QString Header(const QString& name, std::string_view unit) {
  if (unit.empty()) return name;
  return name + " (" + QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size())) + ")";
}

// A catalogue field wins over a channel of the same name. Unknown names are gathered so that one
// message lists them all, while an empty entry stops at once. So "A,,B", a trailing comma or an
// empty list all fail.
std::optional<std::vector<Column>> Columns(const QString& list, const channels::ChannelSet& set,
                                           QString& error) {
  std::vector<Column> columns;
  QStringList unknown;
  for (const QString& entry : list.split(',')) {
    const QString name = entry.trimmed();
    const std::string key = name.toStdString();
    // The escaped form serves as the column's name in messages, but the header is built from the
    // raw name.
    const QString shown = document::Escaped(name);
    if (name.isEmpty()) {
      error = "--fields holds an empty name";
      return std::nullopt;
    }
    if (const telemetry::FieldEntry* field = telemetry::FieldCatalogue::FindByName(key)) {
      // A field that is neither charted nor text, or has no element in the record, has nothing to
      // put in a cell.
      if ((!field->charted && !field->text) || field->element < 0) {
        error = shown + " has no value to write";
        return std::nullopt;
      }
      columns.push_back({shown, Header(name, field->unit), field, 0, field->log});
    } else if (const std::optional<size_t> channel = set.Find(key)) {
      const channels::Channel& defined = set.Channels()[*channel];
      columns.push_back(
          {shown, Header(name, defined.definition.unit), nullptr, *channel, defined.log});
    } else {
      unknown << shown;
    }
  }
  // By this point columns holds at least one entry, because every entry was either pushed,
  // rejected or made unknown. That is why front() below is safe.
  if (!unknown.isEmpty()) {
    error = (unknown.size() == 1 ? "unknown field or channel " : "unknown fields or channels ") +
            unknown.join(", ") + " (fields as the Fields list names them: PanelVoltX, " +
            "WOD:Battery Temp, HRD:Magnetometer +X)";
    return std::nullopt;
  }
  // The first column's log is the reference; the first column that differs is named in the
  // message.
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

// Every column's values for slots 1..records (none for a text).
std::vector<std::vector<double>> ColumnValues(const std::vector<Column>& columns,
                                              const channels::ChannelSet& set,
                                              const telemetry::TelemetryStore& store, int records) {
  // Channels are computed only for the columns' log, over slots 1 to records.
  const channels::StoreInputs inputs(store);
  channels::ChannelValues computed(set);
  computed.Update(inputs, columns.front().log, 1, records);
  std::vector<std::vector<double>> values;
  for (const Column& column : columns) {
    if (column.field == nullptr) {
      const std::span<const double> channel = computed.Of(column.channel);
      values.emplace_back(channel.begin(), channel.end());
    } else if (column.IsText()) {
      // An empty vector keeps values indexed exactly like columns.
      values.emplace_back();
    } else {
      // The vector is sized to records and filled from slot 1, so slot s sits at index s-1.
      values.emplace_back(static_cast<size_t>(records));
      inputs.FieldValues(*column.field, 1, values.back());
    }
  }
  return values;
}

// A text cell is read from the stored record at each slot, while any other cell indexes values.
// For example, slot 1 reads index 0, and NaN gives an empty cell.
QString Cell(const Column& column, const std::vector<double>& values,
             const telemetry::TelemetryStore& store, int slot) {
  if (column.IsText()) {
    return document::CsvField(
        document::FromLogBytes(store.Realtime(slot).Field(column.field->element)));
  }
  const double value = values[static_cast<size_t>(slot - 1)];
  return std::isnan(value) ? QString() : document::ValueText(value);
}

// Rows end in CRLF after a header of "slot", "time" and the quoted column headers. Text is
// buffered and written once it passes 1 MiB (1048576 bytes), and any short write returns false.
bool WriteCsv(QFileDevice& file, const std::vector<Column>& columns,
              const std::vector<std::vector<double>>& values,
              const telemetry::TelemetryStore& store, int records) {
  QStringList header{"slot", "time"};
  for (const Column& column : columns) header << document::CsvField(column.header);
  QByteArray text = header.join(',').toUtf8() + "\r\n";
  const LogKind log = columns.front().log;
  for (int slot = 1; slot <= records; ++slot) {
    QString row = QString::number(slot) + ',' +
                  document::CsvField(document::RecordTimeLabel(store, log, slot));
    for (size_t k = 0; k < columns.size(); ++k) {
      row += ',' + Cell(columns[k], values[k], store, slot);
    }
    text += row.toUtf8() + "\r\n";
    if (text.size() > (1 << 20)) {
      if (file.write(text) != text.size()) return false;
      text.clear();
    }
  }
  if (file.write(text) != text.size()) return false;
  auto* saving = dynamic_cast<QSaveFile*>(&file);
  // Commit moves the QSaveFile's bytes into place; a plain QFile (device, pipe, link) is only
  // flushed.
  return saving != nullptr ? saving->commit() : file.flush();
}

// A new file or a plain one is written beside its place and renamed over it at the end, so that
// a failed export leaves no file and keeps the one that was there; a device, a pipe or a link
// (/dev/stdout) is written as it is.
std::unique_ptr<QFileDevice> OutputFile(const QString& path) {
  const QFileInfo target(path);
  // A link, or an existing path that is neither a file nor a directory, is opened in place.
  if (target.isSymLink() || (target.exists() && !target.isFile() && !target.isDir())) {
    return std::make_unique<QFile>(path);
  }
  return std::make_unique<QSaveFile>(path);
}

// Every log can be read: an export of a set with a log missing would look whole.
bool LogsReadable(const std::vector<std::string>& logs) {
  if (logs.empty()) {
    Tell("no real-time log to export: quolar-viewer --csv FILE --fields \"A,B\" RT_LOG ...");
    return false;
  }
  for (const std::string& log : logs) {
    const QFileInfo file(QString::fromStdString(log));
    if (!file.isFile() || !file.isReadable()) {
      Tell("cannot read " + document::Escaped(QString::fromStdString(log)));
      return false;
    }
  }
  return true;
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

  // Logs are checked before the output is opened, so an unreadable log never creates or truncates
  // the target.
  if (!LogsReadable(request.realtimeLogs)) return 1;
  const std::unique_ptr<QFileDevice> file = OutputFile(request.outputPath);
  const QString cannotWrite = "cannot write " + document::Escaped(request.outputPath);
  if (!file->open(QIODevice::WriteOnly)) {
    Tell(cannotWrite);
    return 1;
  }

  auto store = std::make_unique<telemetry::TelemetryStore>(request.capacity);
  MessageCollector collector;
  // Counts are reset once for the whole set before every log is read into the same store.
  store->State().ResetCounts();
  telemetry::SortAsFileList(request.realtimeLogs);
  telemetry::ReadLogSet(request.realtimeLogs, *store, collector);
  // These messages are reported but are fatal only when they concern the columns' log.
  for (const QJsonValue& message : collector.messages) Tell(message.toString());

  const LogKind log = columns->front().log;
  // collector.logs names the log of each no-telemetry message. If the columns' log is among them,
  // the export ends without committing, so an earlier file stays.
  if (std::find(collector.logs.begin(), collector.logs.end(), log) != collector.logs.end()) {
    return 1;  // the fields' log holds no telemetry: told above
  }
  const int records = store->StoredCount(log);
  if (!WriteCsv(*file, *columns, ColumnValues(*columns, *set, *store, records), *store, records)) {
    Tell(cannotWrite);
    return 1;
  }
  return 0;
}

}  // namespace app
