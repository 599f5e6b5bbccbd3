/*
 * Turns a field's limits and values into chart marks. Each limit that is set becomes a line, in
 * the warning or the alarm colour. Values whose limit state is warning or alarm are listed by
 * 1-based row in one coloured group per state; a group with no rows is left out.
 */
#include "viewer/LimitChecks.h"

#include <algorithm>
#include <cmath>

namespace viewer {

using config::LimitState;

ChartMarks LimitMarks(const config::FieldLimits& limits, std::span<const double> values) {
  ChartMarks marks;
  for (const auto& [limit, colour] :
       {std::pair{limits.warnLow, kWarningColour}, std::pair{limits.warnHigh, kWarningColour},
        std::pair{limits.alarmLow, kAlarmColour}, std::pair{limits.alarmHigh, kAlarmColour}}) {
    // An unset limit draws no line.
    if (limit) marks.lines.push_back({*limit, colour});
  }
  ColouredRows warnings{kWarningColour, {}};
  ColouredRows alarms{kAlarmColour, {}};
  for (size_t i = 0; i < values.size(); ++i) {
    const LimitState state = limits.StateOf(values[i]);
    // Rows are numbered from 1: a warning in values[0] marks row 1.
    if (state == LimitState::Warning) warnings.rows.push_back(static_cast<int>(i) + 1);
    if (state == LimitState::Alarm) alarms.rows.push_back(static_cast<int>(i) + 1);
  }
  for (ColouredRows* rows : {&warnings, &alarms}) {
    // Warnings come before alarms, and an empty group adds nothing.
    if (!rows->rows.empty()) marks.colouredRows.push_back(std::move(*rows));
  }
  return marks;
}

}  // namespace viewer
