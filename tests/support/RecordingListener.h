#pragma once

#include <string>
#include <vector>

#include "telemetry/LoadListener.h"

// Records every call of a load as one line of text, in order, for tests to compare.
class RecordingListener : public telemetry::LoadListener {
 public:
  std::vector<std::string> events;
  std::vector<std::string> messages;  // the message boxes the load would show
  std::vector<std::string> countLines;
  std::vector<std::string> notices;
  int stopAfterCounted = -1;  // ask the reader to stop once this record is counted

  void StatusText(const std::string& text) override { events.push_back("status " + text); }
  void BusyChanged(bool busy) override { events.push_back(busy ? "busy" : "idle"); }
  void RecordCounted(int32_t n) override;
  bool StopRequested() override {
    return stopAfterCounted >= 0 && lastCounted_ >= stopAfterCounted;
  }
  void RecordStored(int32_t n) override { events.push_back("stored " + std::to_string(n)); }
  void FitterSlotChanged(int frame) override {
    events.push_back("fitter " + std::to_string(frame));
  }
  void RealtimeFileFinished() override { events.push_back("finished"); }
  void CountLine(telemetry::LogKind kind, const std::string& text) override;
  void NoTelemetry(telemetry::LogKind kind, const std::string& message) override;
  void Notice(const std::string& text) override { notices.push_back(text); }

 private:
  int lastCounted_ = 0;
};
