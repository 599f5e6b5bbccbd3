#pragma once

#include <qcustomplot.h>

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "SeriesGraphs.h"
#include "viewer/chartwindow/ChartKeys.h"
#include "viewer/chartwindow/SeriesSource.h"

namespace viewer {

// The chart window's plots: one QCustomPlot whose layout holds a column of axis rects that share
// the key axis, each with its own legend beside it and, where units differ, a value axis on the
// right. Each series draws what its source gives and is drawn again when the source's samples
// change; a plot whose series cannot draw says why over its area. Value axes fit the data in
// view until the user zooms them.
class PlotStack : public QObject {
  Q_OBJECT

 public:
  struct Series {
    std::unique_ptr<SeriesSource> source;
    std::unique_ptr<SeriesGraphs> graphs;
    QString Name() const { return source->Title(); }  // "PanelVoltX (mV)"
    QColor Colour() const { return graphs->Colour(); }
    bool OnRightAxis() const;
  };
  struct Plot {
    QCPAxisRect* rect;
    QCPLegend* legend;
    QCPItemText* note;  // why a series draws nothing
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
  void AddSeries(int plot, std::unique_ptr<SeriesSource> source, QColor colour = {});
  void RemoveSeries(int plot, int series);

  KeyScale Scale() const { return scale_; }
  // Puts the records on another key scale: every series gets a new source from remake, keeping
  // its plot and colour; the key axes show everything in the new units.
  void SetKeyScale(KeyScale scale,
                   const std::function<std::unique_ptr<SeriesSource>(const SeriesSource&)>& remake);

  QCPRange KeyRange() const;
  KeySpan KeysInView() const;
  bool KeysZoomed() const { return keysZoomed_; }
  // As the user's zoom: kept when the set is read again.
  void SetKeyRange(QCPRange range);
  void SetValueRange(int plot, bool right, QCPRange range);
  // Every key, and value axes that fit their data again.
  void ShowAll();
  // Marks the plot as the target of a drag over it (-1: none).
  void HighlightPlot(int plot);

 signals:
  void keyRangeChanged();
  // Before and after plots or series come or go: items tied to the plots must let go first.
  void aboutToChange();
  void changed();
  // A series' samples changed (records arrived, a read for the view came back); the plots and
  // series are the same.
  void samplesChanged();
  // A series' statistics are known now or changed.
  void statisticsChanged();

 private:
  void SetupRect(QCPAxisRect* rect);
  void Watch(Series& series, QCPAxisRect* rect);
  void Redraw(const SeriesSource* source, std::optional<size_t> from);
  void ShowNotes();
  void KeyAxisMoved(QCPAxis* axis, const QCPRange& range);
  void ValueAxisMoved(QCPAxis* axis);
  void Fit();
  void FitKeys();
  void FitValues();
  void UpdateAxes();
  KeyScale ShownScale() const;  // the scale, or record numbers while there is no sample
  void ShowKeyScale();          // on every key axis, labelled on the bottom one
  QCPAxis* ValueAxisFor(const Plot& plot, const Quantity& quantity) const;
  QList<QColor> ColoursInUse() const;

  QCustomPlot* plot_;
  QCPMarginGroup* margins_;
  std::vector<Plot> plots_;
  KeyScale scale_ = KeyScale::Records;
  bool keysZoomed_ = false;
  int fitting_ = 0;       // > 0 while the stack itself moves axes
  bool syncing_ = false;  // while one key axis carries the others along
  int highlighted_ = -1;  // the plot a drag is over
};

}  // namespace viewer
