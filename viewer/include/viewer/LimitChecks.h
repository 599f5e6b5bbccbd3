#pragma once

#include <span>

#include "config/Limits.h"
#include "viewer/ChartMarks.h"

namespace viewer {

// Amber for a warning, red for an alarm: the value box text, the limit lines, the rows.
inline constexpr Rgb kWarningColour{214, 130, 0};
inline constexpr Rgb kAlarmColour{220, 0, 0};

// The limit lines of a field and, of the values charted, those outside the limits in their
// limit's colour (alarms drawn above warnings).
ChartMarks LimitMarks(const config::FieldLimits& limits, std::span<const double> values);

}  // namespace viewer
