/*
 * A ChartSurface that logs each call's name in calls, with repeats in a row merged, and keeps the
 * state it was given, so tests can check both the order of calls and the result. SetData clears
 * the labels and days, while DropFirstRows and ReplaceRowsFrom edit the grid and labels in place.
 */
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "viewer/ChartSurface.h"

// A chart surface that remembers what it was told, for tests of the chart procedures.
class RecordingSurface : public viewer::ChartSurface {
 public:
  std::vector<std::string> calls;  // the operations in order, without arguments
  viewer::ChartType type = viewer::ChartType::Bar;
  viewer::ChartType seriesType = viewer::ChartType::Bar;
  int seriesCount = 0;
  // Stays at -1 until SetRowCount is called, which tells no call apart from a count of 0.
  int rowCount = -1;
  viewer::CategoryScale scale;
  viewer::ChartGrid grid;
  std::map<int, viewer::Rgb> colours;
  std::map<int, std::string> legends;
  // Row labels are keyed from 1: the row methods treat row r as index r - 1 of each series.
  std::map<int, std::string> rowLabels;
  std::vector<viewer::DayRun> days;

  void SetChartType(viewer::ChartType t) override { Note("type"), type = t; }
  void SetSeriesCount(int n) override { Note("series count"), seriesCount = n; }
  void SetRowCount(int n) override { Note("row count"), rowCount = n; }
  void SetSeriesType(viewer::ChartType t) override { Note("series type"), seriesType = t; }
  void SetSeriesColour(int k, viewer::Rgb c) override { Note("colour"), colours[k] = c; }
  void SetSeriesLegend(int k, const std::string& t) override { Note("legend"), legends[k] = t; }
  void SetCategoryScale(viewer::CategoryScale s) override { Note("scale"), scale = s; }
  void SetData(viewer::ChartGrid g) override {
    Note("data");
    grid = std::move(g);
    rowLabels.clear();
    days.clear();
  }
  void SetRowLabel(int r, const std::string& t) override { Note("label"), rowLabels[r] = t; }
  bool RowLabelled(int r) const override {
    const auto label = rowLabels.find(r);
    return label != rowLabels.end() && !label->second.empty();
  }
  void SetRowDays(std::vector<viewer::DayRun> d) override { Note("days"), days = std::move(d); }
  void DropFirstRows(int n) override {
    Note("drop rows");
    for (std::vector<double>& values : grid.series) {
      // The count is capped at the series' size, so a series shorter than n is emptied rather than
      // overrun.
      values.erase(values.begin(), values.begin() + std::min<size_t>(n, values.size()));
    }
    std::map<int, std::string> moved;
    for (const auto& [row, label] : rowLabels) {
      // With n = 2, row 3 becomes row 1, and rows 1 and 2 lose their labels, matching the two
      // values erased from each series.
      if (row > n) moved[row - n] = label;
    }
    rowLabels = std::move(moved);
  }
  void ReplaceRowsFrom(int first, viewer::ChartGrid tail, std::vector<std::string> labels,
                       std::vector<viewer::DayRun> tailDays) override {
    Note("replace rows");
    // Day runs starting at or after first are replaced by tailDays; earlier runs are kept.
    std::erase_if(days, [first](const viewer::DayRun& run) { return run.firstRow >= first; });
    days.insert(days.end(), tailDays.begin(), tailDays.end());
    rowLabels.erase(rowLabels.lower_bound(first), rowLabels.end());
    for (size_t k = 0; k < tail.series.size(); ++k) {
      // A series the grid lacks is added as first - 1 zeros; then every series is cut to first - 1
      // values and the tail appended, so first = 4 keeps rows 1 to 3.
      if (k >= grid.series.size()) grid.series.emplace_back(first - 1, 0.0);
      grid.series[k].resize(first - 1);
      grid.series[k].insert(grid.series[k].end(), tail.series[k].begin(), tail.series[k].end());
    }
    for (size_t i = 0; i < labels.size(); ++i) rowLabels[first + static_cast<int>(i)] = labels[i];
  }
  void LabelRowsFromLast() override { Note("labels from last"), labelsFromLast = true; }
  bool labelsFromLast = false;

  // The order callers keep: settings, then the data once, then nothing but row labels (and
  // their days).
  bool SettingsDataThenLabels() const {
    // Calls of type, data, label, days pass; a label before data, a second data, or any other call
    // after data fails.
    const auto data = std::find(calls.begin(), calls.end(), "data");
    return data != calls.end() && std::count(calls.begin(), calls.end(), "data") == 1 &&
           std::find(calls.begin(), data, "label") == data &&
           std::all_of(data + 1, calls.end(),
                       [](const std::string& c) { return c == "label" || c == "days"; });
  }

 private:
  void Note(const char* call) {
    if (calls.empty() || calls.back() != call) calls.push_back(call);  // runs of labels count once
  }
};
