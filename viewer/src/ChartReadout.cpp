/*
 * Turns a chart row into text: the tool tip readout with the record number, label, time and each
 * series value, and the lines of a CSV export. The log, series names and axis kind come from the
 * Shown callbacks, asked at every call, so one readout follows whatever its chart currently shows.
 * Rows are 1-based, and grid.series[k][row-1] holds the value of series k+1.
 */
#include "viewer/ChartReadout.h"

#include <QStringList>

#include "document/CsvText.h"
#include "telemetry/RecordTimes.h"
#include "telemetry/UtcTime.h"

namespace viewer {

using document::CsvField;
using document::RecordTimeLabel;
using document::ValueText;

ChartReadout::ChartReadout(const telemetry::TelemetryStore& store, Shown shown,
                           std::function<bool()> loading)
    : store_(store), shown_(std::move(shown)), loading_(std::move(loading)) {}

// The time is empty while loading, for a row below 1, or when no log is shown. With a time axis it
// is an ISO UTC time or "no readable time"; otherwise it is the store's record label.
QString ChartReadout::TimeOfRow(int row) const {
  // During a load the slots may already hold the next set's records.
  if (loading_() || row < 1) return {};
  const std::optional<telemetry::LogKind> log = shown_.log();
  if (!log) return {};
  // timeAxis may be unset, and then the record time label is used.
  if (shown_.timeAxis && shown_.timeAxis()) {
    const std::optional<double> time = telemetry::RecordTime(store_, *log, row);
    return time ? QString::fromStdString(telemetry::IsoUtcTime(*time)) : "no readable time";
  }
  return document::RecordTimeLabel(store_, *log, row);
}

QString ChartReadout::SeriesName(int series) const {
  const QString name = shown_.seriesName(series);
  // In the tool tip an unnamed series reads "value".
  return name.isEmpty() ? QString("value") : name;
}

QString ChartReadout::Text(int row, const QString& label, const ChartGrid& grid) const {
  QString text = QString("Record %1").arg(row);
  if (!label.isEmpty()) text += QString("   (%1)").arg(label);
  const QString time = TimeOfRow(row);
  if (!time.isEmpty()) text += '\n' + time;
  // A row outside the grid still gets its header lines, but no values.
  if (row < 1 || row > grid.Rows()) return text;
  for (size_t k = 0; k < grid.series.size(); ++k) {
    text += '\n' + SeriesName(static_cast<int>(k) + 1) + ": " +
            document::ValueText(grid.series[k][row - 1]);
  }
  return text;
}

QString ChartReadout::Csv(const ChartGrid& grid, const std::function<QString(int row)>& labelOfRow,
                          const std::vector<int>& rows) const {
  QStringList header{"row", "time", "label"};
  for (size_t k = 0; k < grid.series.size(); ++k) {
    const QString name = shown_.seriesName(static_cast<int>(k) + 1);
    // Unnamed series are numbered in the header, so the second becomes "series 2".
    header << document::CsvField(name.isEmpty() ? QString("series %1").arg(k + 1) : name);
  }
  // CRLF ends every line, the header included.
  QString csv = header.join(',') + "\r\n";
  for (const int row : rows) {
    // Rows outside 1..grid.Rows() are skipped rather than written empty.
    if (row < 1 || row > grid.Rows()) continue;
    QStringList cells{QString::number(row), document::CsvField(TimeOfRow(row)),
                      document::CsvField(labelOfRow(row))};
    for (const auto& values : grid.series) cells << document::ValueText(values[row - 1]);
    csv += cells.join(',') + "\r\n";
  }
  return csv;
}

}  // namespace viewer
