#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "archive/Passes.h"
#include "viewer/chartwindow/ChartKeys.h"
#include "viewer/chartwindow/Quantity.h"

class QTimer;

namespace document {
class ArchiveReader;
class LogDocument;
}  // namespace document

namespace viewer {

class PlotStack;
class SeriesOrigin;

// Where the chart window's plots take their series from: one origin at a time (the log set, the
// archive, passes of the archive), asked for the sources of every quantity added. When the
// origin or the key scale changes, every plot keeps its quantities and colours with new sources.
// Once the view settles after a zoom or a drag, each source hears where it is, so that one that
// draws less than every record reads what the view needs.
class PlotSources : public QObject {
  Q_OBJECT

 public:
  // The stack's series must go before this does: their sources may use its archive reader.
  PlotSources(PlotStack& stack, const document::LogDocument& document, QObject* parent);
  ~PlotSources() override;

  // Adds the quantity's series to a plot (from 0; -1 or beyond the last: a new plot below).
  void Add(const Quantity& quantity, int plot, QColor colour = {});
  // The records at their times where the origin has both times and numbers.
  void SetTimeAxis(bool on);
  bool OffersTimeAxis() const;

  // An empty target draws the log set.
  void ShowArchive(const QString& target);
  bool ShowsArchive() const;
  void ComparePasses(const QString& target, std::vector<archive::Pass> passes);
  bool ComparesPasses() const;
  // The compared passes' quantities drawn over the archive they came from; nothing otherwise.
  void EndComparison();
  // The channels changed: sources that took a channel's definition when made are made again.
  void ChannelsChanged();

  // Tells every source where the view is now (after a layout set it).
  void ShowView();
  // Whether a series still waits for a read.
  bool Busy() const;

 signals:
  // The origin offers another choice of key scale (Time Axis is enabled by it).
  void scalesChanged();
  // The archive could not be read: said once until it can be again.
  void unreadable(const QString& message);

 private:
  void SetOrigin(std::unique_ptr<SeriesOrigin> origin);
  document::ArchiveReader& ReaderOf(const QString& target);
  void ApplyKeyScale();

  PlotStack& stack_;
  const document::LogDocument& document_;
  QTimer* viewSettles_;
  bool timeAxis_ = false;
  std::unique_ptr<document::ArchiveReader> reader_;
  std::unique_ptr<SeriesOrigin> origin_;
};

// The quantities of a plot, once each (compared passes show each once per pass), with the colour
// of the first series of each.
std::vector<std::pair<Quantity, QColor>> QuantitiesOfPlot(const PlotStack& stack, int plot);

}  // namespace viewer
