/*
 * Builds a one-line picture title from a description, optional file names and the UTC span of the
 * record times, and saves a QCustomPlot as a PNG with that title drawn above it. UtcSpan feeds
 * PictureTitle. SavePngWithTitle adds a temporary title row to the plot's layout, then takes it
 * back out and replots.
 */
#include "viewer/PictureTitle.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "telemetry/UtcTime.h"

namespace viewer {

QString UtcSpan(std::span<const double> times) {
  // NaN stands for "none seen yet"; NaN times in the input are skipped.
  double first = NAN;
  double last = NAN;
  for (double t : times) {
    if (std::isnan(t)) continue;
    first = std::isnan(first) ? t : std::min(first, t);
    last = std::isnan(last) ? t : std::max(last, t);
  }
  // Reached on empty input or when every time is NaN.
  if (std::isnan(first)) return "no readable UTC time";
  const QString from = QString::fromStdString(telemetry::PlainUtcTime(first));
  QString to = QString::fromStdString(telemetry::PlainUtcTime(last));
  // When the first ten characters match, only the characters from index 11 onward are kept.
  if (to.left(10) == from.left(10)) to = to.mid(11);  // the same day: the time alone
  return from + QString::fromUtf8(" – ") + to + " UTC";
}

QString PictureTitle(const QString& what, const QStringList& files, std::span<const double> times) {
  QStringList parts{what};
  if (!files.isEmpty()) parts << files.join(", ");
  parts << UtcSpan(times);
  return parts.join("   ");
}

bool SavePngWithTitle(QCustomPlot* plot, const QString& path, int scale, const QString& title) {
  QCPLayoutGrid* layout = plot->plotLayout();
  layout->insertRow(0);
  QFont font = plot->font();
  font.setBold(true);
  auto* text = new QCPTextElement(plot, title, font);
  layout->addElement(0, 0, text);
  const bool saved = plot->savePng(path, plot->width(), plot->height(), scale);
  // The title comes out even if saving failed; simplify drops the emptied row, and replot restores
  // the on-screen chart.
  layout->remove(text);
  layout->simplify();
  plot->replot();
  return saved;
}

}  // namespace viewer
