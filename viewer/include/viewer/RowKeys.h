#pragma once

#include <QVector>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "telemetry/RecordTimes.h"

namespace viewer {

// A span of keys on a chart's key axis.
struct KeySpan {
  double lower;
  double upper;
  bool operator==(const KeySpan&) const = default;
};

// Where each row of a chart stands on its key axis: at its number (categories, the default), or
// at its record's UTC time in seconds, ordered by time, with the gaps between passes.
class RowKeys {
 public:
  // Rows 1..rows at keys 1..rows.
  static RowKeys Categories(int rows);
  // Rows at the given times (row r at times[r - 1]); a NaN time leaves its row out.
  static RowKeys Times(std::vector<double> times);

  bool OnTime() const { return onTime_; }
  int Rows() const { return static_cast<int>(keys_.size()); }
  // The key of row r (from 1); NaN when the row is left out.
  double KeyOf(int row) const;
  // The rows without a place: records whose time cannot be read.
  int LeftOut() const { return order_.leftOut; }
  // The usual distance between neighbouring rows: 1, or the median step between records
  // (1 s when there is none).
  double Step() const { return step_; }
  // From half a step before the first row to half a step after the last; nothing without rows.
  std::optional<KeySpan> Extent() const;

  // The keys and values of a series in key order; with breaks, a NaN value between the rows
  // where a line must not join them.
  void Series(std::span<const double> values, bool breaks, QVector<double>& keys,
              QVector<double>& ordered) const;
  // The row whose key is nearest, if it lies within reach; 0 when none does.
  int RowNear(double key, double reach) const;
  // The rows whose keys lie in the span, in key order.
  std::vector<int> RowsIn(KeySpan span) const;
  // A row in key order and whether it joins the one before it in the list: its neighbour in key
  // order, with no gap between them.
  struct KeyedRow {
    int row;
    bool joinsPrevious;
  };
  // Some of the rows (from 1, in any order) in key order; rows left out are dropped.
  std::vector<KeyedRow> InKeyOrder(const std::vector<int>& rows) const;
  // Points to mark some rows with: as a line, stretches of neighbours go into the line (a NaN
  // value between stretches) and only rows alone become dots; otherwise every row is a dot.
  struct MarkPoints {
    QVector<double> lineKeys, lineValues, dotKeys, dotValues;
  };
  MarkPoints MarkPointsOf(const std::vector<int>& rows, std::span<const double> values,
                          bool asLine) const;
  // The spans behind runs of flagged rows (flags[r - 1] for row r): neighbours in key order
  // join, unless a gap lies between them. Each row covers half a step on either side.
  std::vector<KeySpan> FlaggedSpans(const std::vector<char>& flags) const;

 private:
  bool onTime_ = false;
  std::vector<double> keys_;
  telemetry::TimeOrder order_;  // for categories: every row in number order, no breaks
  double step_ = 1.0;
};

}  // namespace viewer
