#pragma once

#include <string>
#include <vector>

namespace viewer {

enum class ChartType { Bar, Line };

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct CategoryScale {
  bool automatic = true;
  int labelEvery = 1;  // a label every d categories
  int tickEvery = 1;   // a tick every t categories
  bool operator==(const CategoryScale&) const = default;
};

// Rows from firstRow on, up to the next run's first row, hold records of the day named (a date
// as the records' time labels write it; empty where they write none).
struct DayRun {
  int firstRow = 1;
  std::string day;
  bool operator==(const DayRun&) const = default;
};

// Values by series, then row: series[k][r] is row r + 1 of series k + 1.
struct ChartGrid {
  std::vector<std::vector<double>> series;
  int Rows() const { return series.empty() ? 0 : static_cast<int>(series.front().size()); }
};

// What the charts need of a chart widget. Series and rows count from 1. Series settings and the
// category scale are made before SetData and stay in force after it; row labels follow SetData.
class ChartSurface {
 public:
  virtual ~ChartSurface() = default;
  virtual void SetChartType(ChartType type) = 0;
  virtual void SetSeriesCount(int count) = 0;
  virtual void SetRowCount(int count) = 0;
  virtual void SetSeriesType(ChartType type) = 0;
  virtual void SetSeriesColour(int series, Rgb colour) = 0;
  virtual void SetSeriesLegend(int series, const std::string& text) = 0;
  virtual void SetCategoryScale(CategoryScale scale) = 0;
  virtual void SetData(ChartGrid grid) = 0;
  virtual void SetRowLabel(int row, const std::string& text) = 0;
  // Whether row has been given a label that is not empty.
  virtual bool RowLabelled(int row) const = 0;
  // Where the row labels tell a time of day: the days of the rows, shown beside the labels where
  // the rows in view lie on more than one day. Set after the labels; SetData drops them.
  virtual void SetRowDays(std::vector<DayRun> days) = 0;

  // For a log that grows while it is followed: rows from firstRow on are replaced by the rows of
  // tail (the grid grows where they reach further), labelled by labels (rows beyond them have
  // none) on the days of `days`; what the user sees of the rows is kept, or follows the newest
  // ones.
  virtual void ReplaceRowsFrom(int firstRow, ChartGrid tail, std::vector<std::string> labels,
                               std::vector<DayRun> days) = 0;
  // The first n rows leave, with their labels and days; the rest move down by n. A
  // ReplaceRowsFrom follows, which draws them at their new numbers.
  virtual void DropFirstRows(int n) = 0;
  // Every row r labelled r - N, N the rows there are, however many come (the group charts).
  virtual void LabelRowsFromLast() = 0;
};

}  // namespace viewer
