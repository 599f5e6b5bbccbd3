#include "viewer/TimeAxis.h"

#include <qcustomplot.h>

namespace viewer {
namespace {

constexpr double kSecondsShownBelow = 30 * 60.0;  // a view of minutes shows seconds

QDate UtcDate(double seconds) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000), Qt::UTC).date();
}

bool ShowsDates(const QCPRange& range) {
  return range.size() >= 86400 || UtcDate(range.lower) != UtcDate(range.upper);
}

// The tick label format for a view of the given range of UTC seconds.
QString UtcTickFormat(const QCPRange& range) {
  const QString time = range.size() <= kSecondsShownBelow ? "hh:mm:ss" : "hh:mm";
  return ShowsDates(range) ? "yyyy-MM-dd\n" + time : time;
}

// Chooses the label format, and the axis label to go with it, for every layout of the axis.
class UtcTicker : public QCPAxisTickerDateTime {
 public:
  UtcTicker(QCPAxis* axis, QString note) : axis_(axis), note_(std::move(note)) {
    setDateTimeSpec(Qt::UTC);
  }

 protected:
  double getTickStep(const QCPRange& range) override {
    setDateTimeFormat(UtcTickFormat(range));
    QString label = "UTC";
    if (!ShowsDates(range)) label += ", " + UtcDate(range.center()).toString(Qt::ISODate);
    if (!note_.isEmpty()) label += "   " + note_;
    axis_->setLabel(label);
    return QCPAxisTickerDateTime::getTickStep(range);
  }

 private:
  QCPAxis* axis_;
  QString note_;
};

}  // namespace

void ShowUtcTimeOn(QCPAxis* axis, const QString& note) {
  axis->setTicker(QSharedPointer<QCPAxisTicker>(new UtcTicker(axis, note)));
  axis->setTickLabelRotation(0);
}

}  // namespace viewer
