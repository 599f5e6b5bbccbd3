#pragma once

#include <QString>
#include <QStringList>
#include <span>

class QCustomPlot;

namespace viewer {

// The title of an exported chart picture: what it charts (field and unit, or a group's series),
// the log files, and the UTC span of the records it shows (times NaN where unreadable).
QString PictureTitle(const QString& what, const QStringList& files, std::span<const double> times);

// "2017-03-02 12:04:10 – 13:03:58 UTC"; the date again at the end when it changes.
QString UtcSpan(std::span<const double> times);

// Saves the plot as a PNG of its own size times scale, with the title in a row above the chart.
// The plot is as it was afterwards.
bool SavePngWithTitle(QCustomPlot* plot, const QString& path, int scale, const QString& title);

}  // namespace viewer
