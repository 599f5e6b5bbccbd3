#pragma once

#include <vector>

#include "viewer/ChartSurface.h"

namespace viewer {

// A horizontal line across the chart at a value.
struct LimitLine {
  double value;
  Rgb colour;
};

// Rows (from 1) of the first series drawn in a colour of their own.
struct ColouredRows {
  Rgb colour;
  std::vector<int> rows;
};

// What a chart draws beside its series: limit lines, rows in the colour of the limit they break
// (later entries above earlier ones), and a shaded background behind flagged rows.
struct ChartMarks {
  std::vector<LimitLine> lines;
  std::vector<ColouredRows> colouredRows;
  std::vector<char> shaded;  // shaded[r - 1] for row r; empty for none
  Rgb shading{218, 222, 236};
};

}  // namespace viewer
