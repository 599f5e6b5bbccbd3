#pragma once

#include <QString>

class QCPAxis;

namespace viewer {

// Puts UTC on a key axis whose keys are seconds since 1970 (record times): QCustomPlot's
// date-time ticker in UTC, never local time. Tick labels carry the date when the view spans days
// or crosses midnight and the seconds when it spans minutes; the axis label says "UTC", with the
// date when the ticks leave it out, followed by the note when there is one.
void ShowUtcTimeOn(QCPAxis* axis, const QString& note = {});

}  // namespace viewer
