/*
 * Turns chart keys into text and axis tickers for one KeyScale: whole record numbers, seconds
 * since a pass began, or UTC seconds. Each function switches on the scale. Records round to whole
 * records, and the other two scales treat keys and spans as seconds, which DurationText writes
 * out.
 */
#include "viewer/chartwindow/ChartKeys.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "telemetry/RecordTimes.h"
#include "telemetry/UtcTime.h"
#include "viewer/TimeAxis.h"

namespace viewer {
namespace {

// Record numbers are whole: no tick between two records.
class RecordTicker : public QCPAxisTicker {
 protected:
  // With few records in view, QCustomPlot may choose a step below one, such as 0.5; raising it to
  // 1 keeps every tick on a whole record.
  double getTickStep(const QCPRange& range) override {
    return std::max(1.0, QCPAxisTicker::getTickStep(range));
  }
};

}  // namespace

// Rounds to the nearest whole key, so 41.6 becomes 42.
double SnapKey(double key) { return std::round(key); }

// Rows count from 1, so a row of 0 or one past the stored count gives no time.
std::optional<double> RecordSeconds(const telemetry::TelemetryStore& store, telemetry::LogKind log,
                                    int row) {
  // The same time as the main window's time axis gives the record.
  if (row < 1 || row > store.StoredCount(log)) return std::nullopt;
  return telemetry::RecordTime(store, log, row);
}

// UTC keys are rounded to whole seconds first; llround rounds halves away from zero, so 12.5 on
// the record scale reads "record 13".
QString KeyText(double key, KeyScale scale) {
  if (scale == KeyScale::Utc) return QString::fromStdString(telemetry::IsoUtcTime(std::round(key)));
  if (scale == KeyScale::PassSeconds) return QString("%1 s").arg(std::llround(key));
  return QString("record %1").arg(std::llround(key));
}

// Only the whole keys inside the range are named, with the lower bound rounded up and the upper
// one down: 3.2 to 7.9 on the record scale reads "records 4 to 7".
QString KeyRangeText(double lower, double upper, KeyScale scale) {
  if (scale != KeyScale::Records) {
    return QString("%1 to %2")
        .arg(KeyText(std::ceil(lower), scale), KeyText(std::floor(upper), scale));
  }
  return QString("records %1 to %2")
      .arg(static_cast<long long>(std::ceil(lower)))
      .arg(static_cast<long long>(std::floor(upper)));
}

// Records take the singular only for a count of 1 or -1, so a span of 0.6 reads "1 record" and a
// span of 2 reads "2 records".
QString KeySpanText(double span, KeyScale scale) {
  if (scale != KeyScale::Records) return DurationText(span);
  const long long records = std::llround(span);
  return QString("%1 record%2").arg(records).arg(std::llabs(records) == 1 ? "" : "s");
}

QString SlopeUnitText(KeyScale scale) {
  return scale == KeyScale::Records ? "per record" : "per second";
}

// An unlabelled UTC axis gets a plain UTC date-time ticker rather than ShowUtcTimeOn's ticker,
// because that ticker writes a label.
void ShowKeyScaleOn(QCPAxis* axis, KeyScale scale, bool labelled) {
  if (scale == KeyScale::Records) {
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new RecordTicker));
    axis->setLabel(labelled ? "Record" : QString());
  } else if (scale == KeyScale::PassSeconds) {
    axis->setTicker(QSharedPointer<QCPAxisTicker>::create());
    axis->setLabel(labelled ? "Seconds since the pass began" : QString());
  } else if (labelled) {
    ShowUtcTimeOn(axis);  // its ticker writes the label as the view changes
  } else {
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeSpec(Qt::UTC);
    axis->setTicker(ticker);
    axis->setLabel(QString());
  }
}

// Under a minute the whole seconds stand alone ("-45 s"). From 60 on, the text is a sign, then
// hours:minutes:seconds, so 3725.4 reads "1:02:05" and -90 reads "-0:01:30". A non-finite span
// gives empty text.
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
