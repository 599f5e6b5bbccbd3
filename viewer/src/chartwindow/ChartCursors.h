#pragma once

#include <QObject>
#include <QPoint>
#include <optional>
#include <vector>

class QCPItemStraightLine;
class QCPItemText;
class QCPItemTracer;
class QMouseEvent;

namespace viewer {

class PlotStack;

// The cursor line that follows the mouse across every plot, with each series' value where it
// stands, and the two measurement cursors A and B that clicks place. Their items live on
// QCustomPlot's buffered overlay layer, so moving them redraws no data.
class ChartCursors : public QObject {
  Q_OBJECT

 public:
  explicit ChartCursors(PlotStack& stack);

  std::optional<double> A() const { return a_; }
  std::optional<double> B() const { return b_; }
  // A click at key: places A, then B, then moves whichever of the two is nearer.
  void Place(double key);
  void SetMeasurement(std::optional<double> a, std::optional<double> b);
  void Clear() { SetMeasurement(std::nullopt, std::nullopt); }

  // The following line at key; none hides it.
  void Follow(std::optional<double> key);
  // What the following line says in a plot: the key, then "name: value" a series.
  QString ReadoutText(int plot) const;

 signals:
  void measurementChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct PlotItems {
    QCPItemStraightLine* follow;
    QCPItemStraightLine* a;
    QCPItemStraightLine* b;
    QCPItemText* readout;
    std::vector<QCPItemTracer*> tracers;  // one a series
  };
  void Release();
  void Build();
  void Update();
  void PlaceReadout(int plot);
  void Released(QMouseEvent* event);
  std::optional<double> KeyAt(QPoint position) const;

  PlotStack& stack_;
  std::vector<PlotItems> items_;
  QCPItemText* labelA_ = nullptr;
  QCPItemText* labelB_ = nullptr;
  std::optional<double> a_, b_, follow_;
  // What the cursors were before the last click placed one: a double-click takes it back.
  std::optional<double> previousA_, previousB_;
  bool releaseEndsDoubleClick_ = false;
  QPoint pressedAt_;
};

}  // namespace viewer
