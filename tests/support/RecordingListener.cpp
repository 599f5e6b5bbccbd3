/*
 * Each callback appends to its own list and to events; RecordCounted also keeps the last count,
 * which StopRequested compares with stopAfterCounted.
 */
#include "RecordingListener.h"

void RecordingListener::RecordCounted(int32_t n) {
  lastCounted_ = n;
  events.push_back("counted " + std::to_string(n));
}

void RecordingListener::CountLine(telemetry::LogKind /*kind*/, const std::string& text) {
  countLines.push_back(text);
  events.push_back("count " + text);
}

void RecordingListener::NoTelemetry(telemetry::LogKind /*kind*/, const std::string& message) {
  messages.push_back(message);
  events.push_back("message " + message);
}
