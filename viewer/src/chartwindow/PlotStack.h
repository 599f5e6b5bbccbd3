#pragma once

#include <qcustomplot.h>

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

#include "viewer/chartwindow/SeriesSamples.h"
#include "viewer/chartwindow/SeriesSource.h"
#include "viewer/chartwindow/SeriesStatistics.h"

namespace viewer {

// The chart window's plots: one QCustomPlot whose layout holds a column of axis rects that share
// the key axis, each with its own legend beside it and, where units differ, a value axis on the
// right.
// Value axes fit the data in view until the user zooms them.
class PlotStack : public QObject {
  Q_OBJECT

 public:
  struct Series {
    SeriesSource source;
    SeriesSamples samples;
    QCPGraph* graph;
    // The sums of every sample, kept as samples are added: the figures and the value range of a
    // view that shows them all.
    StatisticsSums all;
    QString Name() const;  // "PanelVoltX (mV)"
    bool OnRightAxis() const;
    // Whether [lower, upper] holds every sample's key.
    bool Covers(double lower, double upper) const;
  };
  struct Plot {
    QCPAxisRect* rect;
    QCPLegend* legend;
    std::vector<Series> series;
    bool valuesZoomed = false;
    bool values2Zoomed = false;
  };

  explicit PlotStack(QCustomPlot* plot);

  QCustomPlot* Widget() const { return plot_; }
  const std::vector<Plot>& Plots() const { return plots_; }
  int PlotCount() const { return static_cast<int>(plots_.size()); }
  // The plot whose area holds a position of the widget; -1 for none.
  int PlotAt(QPointF position) const;

  int AddPlot();  // below the others; returns its index
  void RemovePlot(int plot);
  void RemoveAll();
  // A series in the given colour, or without one in the first colour no series uses; on the
  // right axis when its unit is not the left's.
  void AddSeries(int plot, const SeriesSource& source, SeriesSamples samples, QColor colour = {});
  void RemoveSeries(int plot, int series);
  // New samples for every series (the log set was read again); zoomed axes keep their ranges.
  void ReplaceSamples(const std::function<SeriesSamples(const SeriesSource&)>& read);
  // Records of the set changed: extend brings each series' samples up to date and says from
  // which sample on they changed (Size() for none, nothing for all); only those points are
  // drawn anew. Zoomed axes keep their ranges, a view of everything grows.
  void ExtendSamples(
      const std::function<std::optional<size_t>(const SeriesSource&, SeriesSamples&)>& extend);

  KeyScale Scale() const { return scale_; }
  // Puts the records at their numbers or their times: every series is read again, the key axes
  // show the whole log in the new units.
  void SetKeyScale(KeyScale scale, const std::function<SeriesSamples(const SeriesSource&)>& read);

  QCPRange KeyRange() const;
  bool KeysZoomed() const { return keysZoomed_; }
  // As the user's zoom: kept when the set is read again.
  void SetKeyRange(QCPRange range);
  void SetValueRange(int plot, bool right, QCPRange range);
  // Every key, and value axes that fit their data again.
  void ShowAll();
  // Marks the plot as the target of a drag over it (-1: none).
  void HighlightPlot(int plot);
  // What a series covers beyond its samples' values over a key range (a band drawn with it),
  // which value axes that fit their data take in too.
  using ValueExtent =
      std::function<std::optional<QCPRange>(const SeriesSource&, const QCPRange& keys)>;
  void SetValueExtent(ValueExtent extent) { valueExtent_ = std::move(extent); }

 signals:
  void keyRangeChanged();
  // Before and after plots or series come or go: items tied to the plots must let go first.
  void aboutToChange();
  void changed();
  // Series took new samples (records arrived); the plots and series are the same.
  void samplesExtended();

 private:
  void SetupRect(QCPAxisRect* rect);
  void KeyAxisMoved(QCPAxis* axis, const QCPRange& range);
  void ValueAxisMoved(QCPAxis* axis);
  void FitKeys();
  void FitValues();
  void UpdateAxes();
  KeyScale ShownScale() const;  // the scale, or record numbers while there is no sample
  void ShowKeyScale();          // on every key axis, labelled on the bottom one
  QCPAxis* ValueAxisFor(const Plot& plot, const SeriesSource& source) const;
  QList<QColor> ColoursInUse() const;

  QCustomPlot* plot_;
  QCPMarginGroup* margins_;
  std::vector<Plot> plots_;
  KeyScale scale_ = KeyScale::Records;
  bool keysZoomed_ = false;
  int fitting_ = 0;       // > 0 while the stack itself moves axes
  bool syncing_ = false;  // while one key axis carries the others along
  int highlighted_ = -1;  // the plot a drag is over
  ValueExtent valueExtent_;
};

}  // namespace viewer
