#pragma once

#include <QSharedPointer>
#include <QString>
#include <optional>

#include "telemetry/LogKind.h"
#include "telemetry/TelemetryStore.h"

class QCPAxisTicker;

namespace viewer {

// Where a record stands on the chart window's shared horizontal axis and what a distance along
// it means. Every key the window draws, measures or saves comes from here, so putting the
// records on a time axis changes this file and nothing else.

// The key of a log's record: its record number for now.
double RecordKey(const telemetry::TelemetryStore& store, telemetry::LogKind log, int row);
// Where a cursor placed at key settles: on a record.
double SnapKey(double key);

// The record's time as seconds since 1970 UTC, from its time label; none without a time.
std::optional<double> RecordSeconds(const telemetry::TelemetryStore& store, telemetry::LogKind log,
                                    int row);

QString KeyAxisLabel();                            // under the bottom plot
QString KeyText(double key);                       // "record 120"
QString KeyRangeText(double lower, double upper);  // the records within: "records 1 to 300"
QString KeySpanText(double span);                  // "80 records"
QString SlopeUnitText();                           // "per record"
QSharedPointer<QCPAxisTicker> MakeKeyTicker();

// A time difference as people read it: "12 s", "-3 s", "1:20:05".
QString DurationText(double seconds);

}  // namespace viewer
