/*
 * Formats text, time labels and numbers for CSV output. Fields are quoted only when they hold a
 * quote, comma or line break. Time labels get a UTC suffix where the store gives the time alone.
 * Numbers use the shortest form std::to_chars gives that reads back to the same double.
 */
#include "document/CsvText.h"

#include <QRegularExpression>
#include <charconv>

#include "document/TextConversion.h"
#include "telemetry/LogTypes.h"

namespace document {

QString CsvField(const QString& text) {
  static const QRegularExpression needsQuotes("[\",\r\n]");
  if (!text.contains(needsQuotes)) return text;
  QString quoted = text;
  // Each quote is doubled, so a"b becomes "a""b" once wrapped in quotes.
  quoted.replace('"', "\"\"");
  return '"' + quoted + '"';
}

QString RecordTimeLabel(const telemetry::TelemetryStore& store, telemetry::LogKind log, int slot) {
  const std::string label = store.TimeLabel(log, slot);
  // A frame's label carries its " UTC"; a sibling's label is the time alone.
  if (telemetry::TypeOf(log).layout == telemetry::RecordLayout::Frame) return FromLogBytes(label);
  // An empty label stays empty rather than becoming " UTC".
  return label.empty() ? QString() : FromLogBytes(label) + " UTC";
}

QString ValueText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

}  // namespace document
