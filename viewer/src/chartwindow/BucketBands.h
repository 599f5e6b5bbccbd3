#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "viewer/chartwindow/SeriesSource.h"

class QCPGraph;

namespace viewer {

class PlotStack;
struct BucketBand;

// The minimum-to-maximum band under each series drawn from reduced data, in the series' colour,
// pale, behind the lines. Drawn again whenever the plots or their samples change.
class BucketBands : public QObject {
  Q_OBJECT

 public:
  using BandOf = std::function<const BucketBand*(const SeriesSource&)>;
  BucketBands(PlotStack& stack, BandOf bandOf);

  void Draw();

 private:
  void Remove();

  PlotStack& stack_;
  BandOf bandOf_;
  std::vector<QCPGraph*> graphs_;
};

}  // namespace viewer
