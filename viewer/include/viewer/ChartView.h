#pragma once

namespace viewer {

// What part of a chart's rows and values is in view, and whether that is the whole log or its
// newest rows: what a chart keeps over a re-read or new records.
struct ChartView {
  double firstKey = 0.5;
  double lastKey = 1.5;
  double lowValue = 0;
  double highValue = 1;
  bool whole = true;  // every row in view (the values scaled to fit)
  bool atEnd = true;  // the last row in view
};

}  // namespace viewer
