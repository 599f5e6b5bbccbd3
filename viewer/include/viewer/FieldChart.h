#pragma once

#include <optional>
#include <string>
#include <vector>

#include "telemetry/LogKind.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/ChartSurface.h"

namespace viewer {

// A sibling log's group chart.
struct GroupTarget {
  telemetry::LogKind log;
  ChartSurface* surface;
};

// The field chart and the group charts of the sibling logs.
struct ChartTargets {
  ChartSurface& field;
  std::vector<GroupTarget> groups;
  // The log's group chart; nullptr for a log without one.
  ChartSurface* GroupChartOf(telemetry::LogKind log) const;
};

// Charts the field of a selector index over all stored records of its log, and its group chart.
// Returns the record time label's new text (the time span of a WOD or HRD log), if it changes.
std::optional<std::string> UpdateFieldChart(int index, bool bars,
                                            const telemetry::TelemetryStore& store,
                                            ChartTargets charts);

// The field chart after the records of the field's log changed from firstSlot on (a followed log
// grew): those rows drawn anew, the rest and the user's view kept. Returns the time span of a
// WOD or HRD log, whose last record may have changed.
std::optional<std::string> ExtendFieldChart(int index, int firstSlot,
                                            const telemetry::TelemetryStore& store,
                                            ChartSurface& chart);

// Rows first..last of a charted field: its values (one series), the category labels of the
// rows from first on that are labelled (fewer when labelling ends) and, where the labels are
// times of day, the days of those rows.
struct ChartRows {
  ChartGrid grid;
  std::vector<std::string> labels;
  std::vector<DayRun> days;
};

// Category axis spacing for N rows: automatic up to 50, else N / 50 rounded half to even.
CategoryScale FieldCategoryScale(int rows);

// hh:mm out of a real-time time label: the five characters starting twelve before its end; the
// row number when the label is empty; none when it is too short to cut, where the labelling of
// the chart's rows ends (that row and the rows after it are left without a label).
std::optional<std::string> RealtimeCategoryLabel(const std::string& timeLabel, int row);

// The date before that hh:mm:ss ("2017-03-02" of "2017-03-02 12:34:56 UTC"); empty when the time
// label holds nothing before it.
std::string RealtimeLabelDay(const std::string& timeLabel);

}  // namespace viewer
