#include "viewer/chartwindow/ChartKeys.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

// Record numbers are whole: no tick between two records.
class RecordTicker : public QCPAxisTicker {
 protected:
  double getTickStep(const QCPRange& range) override {
    return std::max(1.0, QCPAxisTicker::getTickStep(range));
  }
};

}  // namespace

double RecordKey(const telemetry::TelemetryStore& /*store*/, telemetry::LogKind /*log*/, int row) {
  return row;
}

double SnapKey(double key) { return std::round(key); }

std::optional<double> RecordSeconds(const telemetry::TelemetryStore& store, telemetry::LogKind log,
                                    int row) {
  if (row < 1 || row > store.StoredCount(log)) return std::nullopt;
  // Every log's label starts with the same "yyyy-MM-dd hh:mm:ss".
  const std::string label = log == telemetry::LogKind::Realtime ? store.Realtime(row).TimeLabel()
                            : log == telemetry::LogKind::Wod    ? store.Wod(row).TimeLabel
                                                                : store.Hrd(row).TimeLabel;
  QDateTime time =
      QDateTime::fromString(QString::fromLatin1(label.substr(0, 19)), "yyyy-MM-dd hh:mm:ss");
  if (!time.isValid()) return std::nullopt;
  time.setTimeSpec(Qt::UTC);
  return static_cast<double>(time.toSecsSinceEpoch());
}

QString KeyAxisLabel() { return "Record"; }

QString KeyText(double key) { return QString("record %1").arg(std::llround(key)); }

QString KeyRangeText(double lower, double upper) {
  return QString("records %1 to %2")
      .arg(static_cast<long long>(std::ceil(lower)))
      .arg(static_cast<long long>(std::floor(upper)));
}

QString KeySpanText(double span) {
  const long long records = std::llround(span);
  return QString("%1 record%2").arg(records).arg(std::llabs(records) == 1 ? "" : "s");
}

QString SlopeUnitText() { return "per record"; }

QSharedPointer<QCPAxisTicker> MakeKeyTicker() {
  return QSharedPointer<QCPAxisTicker>(new RecordTicker);
}

QString DurationText(double seconds) {
  if (!std::isfinite(seconds)) return {};
  const long long whole = std::llround(seconds);
  if (std::llabs(whole) < 60) return QString("%1 s").arg(whole);
  const long long magnitude = std::llabs(whole);
  return QString("%1%2:%3:%4")
      .arg(whole < 0 ? "-" : "")
      .arg(magnitude / 3600)
      .arg(magnitude / 60 % 60, 2, 10, QChar('0'))
      .arg(magnitude % 60, 2, 10, QChar('0'));
}

}  // namespace viewer
