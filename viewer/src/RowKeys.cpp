/*
 * Maps 1-based rows to keys on a chart's horizontal axis, either the numbers 1..n or record times,
 * and answers the chart's lookups over them. Each lookup walks order_, the row indexes by rising
 * key, and treats its breaks as gaps that lines and spans do not cross. Rows are 1-based outside
 * and 0-based in keys_ and order_.
 */
#include "viewer/RowKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace viewer {

RowKeys RowKeys::Categories(int rows) {
  RowKeys keys;
  keys.keys_.resize(std::max(0, rows));
  std::iota(keys.keys_.begin(), keys.keys_.end(), 1.0);
  keys.order_.order.resize(keys.keys_.size());
  std::iota(keys.order_.order.begin(), keys.order_.order.end(), 0);
  return keys;
}

// A median step of zero or less becomes 1.
RowKeys RowKeys::Times(std::vector<double> times) {
  RowKeys keys;
  keys.onTime_ = true;
  keys.order_ = telemetry::OrderByTime(times);
  keys.keys_ = std::move(times);
  keys.step_ = keys.order_.medianStep > 0 ? keys.order_.medianStep : 1.0;
  return keys;
}

double RowKeys::KeyOf(int row) const {
  return row >= 1 && row <= Rows() ? keys_[row - 1] : std::numeric_limits<double>::quiet_NaN();
}

std::optional<KeySpan> RowKeys::Extent() const {
  if (order_.order.empty()) return std::nullopt;
  // Half a step is added on each side: keys 10, 20, 30 with step 10 span 5 to 35.
  return KeySpan{keys_[order_.order.front()] - step_ / 2, keys_[order_.order.back()] + step_ / 2};
}

void RowKeys::Series(std::span<const double> values, bool breaks, QVector<double>& keys,
                     QVector<double>& ordered) const {
  const size_t extra = breaks ? order_.breaks.size() : 0;
  keys.clear();
  ordered.clear();
  keys.reserve(static_cast<qsizetype>(order_.order.size() + extra));
  ordered.reserve(keys.capacity());
  size_t nextBreak = 0;
  for (size_t i = 0; i < order_.order.size(); ++i) {
    const int index = order_.order[i];
    // Before each break, a NaN at the midpoint key cuts the plotted line there; rows past the end
    // of values plot 0.
    if (breaks && nextBreak < order_.breaks.size() && order_.breaks[nextBreak] == i) {
      keys.append((keys.back() + keys_[index]) / 2);
      ordered.append(std::numeric_limits<double>::quiet_NaN());
      ++nextBreak;
    }
    keys.append(keys_[index]);
    ordered.append(static_cast<size_t>(index) < values.size() ? values[index] : 0.0);
  }
}

int RowKeys::RowNear(double key, double reach) const {
  const std::vector<int>& order = order_.order;
  if (order.empty() || std::isnan(key)) return 0;
  // This needs order by rising key; the first row at or above key and the one before it are the
  // two candidates.
  const auto after = std::lower_bound(order.begin(), order.end(), key,
                                      [this](int index, double k) { return keys_[index] < k; });
  int best = -1;
  double distance = reach;
  for (auto it : {after, after == order.begin() ? order.end() : after - 1}) {
    if (it == order.end()) continue;
    const double d = std::fabs(keys_[*it] - key);
    // The row before is tried last, so it wins a tie; with keys 10 and 20, key 14 and reach 5, 20
    // is 6 away and 10 is 4 away, so row 1 is returned. With nothing in reach, best stays -1 and 0
    // is returned.
    if (d <= distance) {
      distance = d;
      best = *it;
    }
  }
  return best + 1;
}

std::vector<int> RowKeys::RowsIn(KeySpan span) const {
  std::vector<int> rows;
  for (int index : order_.order) {
    // Both ends are inclusive, and rows come out by key.
    if (keys_[index] >= span.lower && keys_[index] <= span.upper) rows.push_back(index + 1);
  }
  return rows;
}

std::vector<RowKeys::KeyedRow> RowKeys::InKeyOrder(const std::vector<int>& rows) const {
  std::vector<char> wanted(keys_.size());
  for (int row : rows) {
    // Rows out of range are dropped, and a row listed twice comes out once.
    if (row >= 1 && row <= Rows()) wanted[row - 1] = 1;
  }
  std::vector<KeyedRow> ordered;
  ordered.reserve(rows.size());
  size_t nextBreak = 0;
  bool previousWanted = false;
  for (size_t i = 0; i < order_.order.size(); ++i) {
    const bool gapBefore = nextBreak < order_.breaks.size() && order_.breaks[nextBreak] == i;
    if (gapBefore) ++nextBreak;
    const int index = order_.order[i];
    // A row joins the previous one only when the row just before it by key was also wanted and no
    // break lies between them.
    if (wanted[index] != 0) ordered.push_back({index + 1, previousWanted && !gapBefore});
    previousWanted = wanted[index] != 0;
  }
  return ordered;
}

RowKeys::MarkPoints RowKeys::MarkPointsOf(const std::vector<int>& rows,
                                          std::span<const double> values, bool asLine) const {
  const auto value = [&values](int row) {
    return static_cast<size_t>(row) <= values.size() ? values[row - 1] : 0.0;
  };
  const std::vector<KeyedRow> ordered = InKeyOrder(rows);
  MarkPoints points;
  for (size_t i = 0; i < ordered.size(); ++i) {
    const int row = ordered[i].row;
    const bool joinsNext = i + 1 < ordered.size() && ordered[i + 1].joinsPrevious;
    if (!asLine || (!ordered[i].joinsPrevious && !joinsNext)) {
      points.dotKeys.append(KeyOf(row));
      points.dotValues.append(value(row));
      continue;
    }
    if (!ordered[i].joinsPrevious && !points.lineKeys.isEmpty()) {  // between stretches
      points.lineKeys.append((points.lineKeys.back() + KeyOf(row)) / 2);
      points.lineValues.append(std::numeric_limits<double>::quiet_NaN());
    }
    points.lineKeys.append(KeyOf(row));
    points.lineValues.append(value(row));
  }
  return points;
}

std::vector<KeySpan> RowKeys::FlaggedSpans(const std::vector<char>& flags) const {
  std::vector<KeySpan> spans;
  const std::vector<int>& order = order_.order;
  const double half = step_ / 2;
  size_t nextBreak = 0;
  bool open = false;
  for (size_t i = 0; i < order.size(); ++i) {
    const bool gapBefore = nextBreak < order_.breaks.size() && order_.breaks[nextBreak] == i;
    if (gapBefore) ++nextBreak;
    const int index = order[i];
    const bool flagged = static_cast<size_t>(index) < flags.size() && flags[index] != 0;
    if (!flagged) {
      open = false;
      continue;
    }
    const double key = keys_[index];
    if (open && !gapBefore) {
      // A flagged row stretches the open span to its key plus half a step; after an unflagged row
      // or a break, a new span starts.
      spans.back().upper = key + half;
    } else {
      spans.push_back({key - half, key + half});
      open = true;
    }
  }
  return spans;
}

}  // namespace viewer
