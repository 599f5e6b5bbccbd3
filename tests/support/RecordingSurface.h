#pragma once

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
  int rowCount = -1;
  viewer::CategoryScale scale;
  viewer::ChartGrid grid;
  std::map<int, viewer::Rgb> colours;
  std::map<int, std::string> legends;
  std::map<int, std::string> rowLabels;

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
  }
  void SetRowLabel(int r, const std::string& t) override { Note("label"), rowLabels[r] = t; }

 private:
  void Note(const char* call) {
    if (calls.empty() || calls.back() != call) calls.push_back(call);  // runs of labels count once
  }
};
