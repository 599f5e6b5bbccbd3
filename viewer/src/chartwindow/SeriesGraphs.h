#pragma once

#include <QColor>
#include <optional>

class QCPAxis;
class QCPErrorBars;
class QCPGraph;
class QCustomPlot;

namespace viewer {

class SeriesSource;

// The plottables that draw one series: its line (the one the legend shows), each sample that
// stands alone between gaps as a point, with its bucket's lowest-to-highest records as a bar,
// and under the line the pale band of the buckets' ranges, a thin bar a bucket. A bucket or record
// that holds a value is therefore always seen, however short the pass it belongs to.
class SeriesGraphs {
 public:
  SeriesGraphs(QCustomPlot* plot, QCPAxis* keys, QCPAxis* values, QColor colour);
  void Remove();

  QCPGraph* Line() const { return line_; }
  QColor Colour() const;
  // Draws the source's samples anew: all of them, or those from `from` on (the ones before
  // stand as they are).
  void Draw(const SeriesSource& source, std::optional<size_t> from = std::nullopt);

 private:
  QCustomPlot* plot_;
  QCPGraph* line_;
  QCPGraph* points_;      // samples alone between gaps
  QCPErrorBars* ranges_;  // their buckets' lowest and highest records
  QCPErrorBars* band_;    // every bucket's lowest and highest records, behind the line
};

}  // namespace viewer
