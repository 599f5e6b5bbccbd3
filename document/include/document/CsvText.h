#pragma once

#include <QString>

#include "telemetry/LogKind.h"
#include "telemetry/TelemetryStore.h"

namespace document {

// A value as the readouts and the exports write it: the shortest text that reads back the same.
QString ValueText(double value);
// A CSV cell: quoted, with its quotes doubled, when it holds a quote, a comma or a line break.
QString CsvField(const QString& text);
// A record's time label as its log gives it ("2017-03-02 12:00:02 UTC"); empty without one.
QString RecordTimeLabel(const telemetry::TelemetryStore& store, telemetry::LogKind log, int slot);

}  // namespace document
