#pragma once

#include <QString>
#include <optional>

#include "telemetry/LogKind.h"
#include "telemetry/TelemetryStore.h"

class QCPAxis;

namespace viewer {

// Where a record stands on the chart window's shared horizontal axis and what a distance along
// it means. Every key the window draws, measures or saves comes from here.

// The records at their numbers, at their UTC times in seconds since 1970, or at the seconds
// since their pass began (passes laid over one another).
enum class KeyScale { Records, Utc, PassSeconds };

// Where a cursor placed at key settles: on a record number, or on a whole second.
double SnapKey(double key);

// The record's time as seconds since 1970 UTC, from its time label; none without a time.
std::optional<double> RecordSeconds(const telemetry::TelemetryStore& store, telemetry::LogKind log,
                                    int row);

QString KeyText(double key, KeyScale scale);  // "record 120", "2017-03-02T12:04:10Z"
// The records within: "records 1 to 300", "2017-03-02T12:00:00Z to 2017-03-02T12:05:00Z".
QString KeyRangeText(double lower, double upper, KeyScale scale);
QString KeySpanText(double span, KeyScale scale);  // "80 records", "1:20:05"
QString SlopeUnitText(KeyScale scale);             // "per record", "per second"
// Puts the scale's ticker on a key axis; the one that shows its labels also gets the label.
void ShowKeyScaleOn(QCPAxis* axis, KeyScale scale, bool labelled);

// A time difference as people read it: "12 s", "-3 s", "1:20:05".
QString DurationText(double seconds);

}  // namespace viewer
