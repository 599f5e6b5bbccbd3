#pragma once

#include <QElapsedTimer>
#include <array>
#include <string>
#include <vector>

#include "telemetry/LoadListener.h"
#include "telemetry/TelemetryStore.h"

class QWidget;

namespace viewer {

class BottomRow;
class ChartFrame;
class FitterPage;
class OrbitPage;
class Prompts;

// The parts of the window a load shows itself in.
struct LoadDisplay {
  QWidget* window;
  BottomRow& bottom;
  ChartFrame& chartFrame;
  FitterPage& fitter;
  OrbitPage& wod;
  OrbitPage& hrd;
};

// Where the "no ... telemetry found" messages of a load go.
enum class MessageRoute { Box, StatusLine };

// Shows one load in the window: status line, navigator text and record time label counting up,
// message slots and count lines. Pending events are processed at a frame rate rather than after
// every record; texts that changed in between are applied just before, so the window shows the
// latest record whenever it repaints.
class WindowLoadListener : public telemetry::LoadListener {
 public:
  // frameMilliseconds: how often pending events are processed; 0 after every record.
  // stop: set (from an event handled during the load) when the load is to end early.
  WindowLoadListener(const LoadDisplay& display, const telemetry::TelemetryStore& store,
                     Prompts& prompts, MessageRoute route, int frameMilliseconds, const bool& stop);

  // The messages shown, in order.
  const std::vector<std::string>& Messages() const { return messages_; }
  int RealtimeFilesRead() const { return realtimeFilesRead_; }

  void StatusText(const std::string& text) override;
  void BusyChanged(bool busy) override;
  void RecordCounted(int32_t n) override;
  void ProcessPendingEvents() override;
  bool StopRequested() override { return stop_; }
  void RecordStored(int32_t n) override;
  void FitterSlotChanged(int frame) override;
  void RealtimeFileFinished() override;
  void CountLine(telemetry::LogKind kind, const std::string& text) override;
  void NoTelemetry(telemetry::LogKind kind, const std::string& message) override;

 private:
  void ApplyPendingTexts();

  LoadDisplay display_;
  const telemetry::TelemetryStore& store_;
  Prompts& prompts_;
  MessageRoute route_;
  int frameMilliseconds_;
  const bool& stop_;
  QElapsedTimer sinceEvents_;
  std::vector<std::string> messages_;
  int realtimeFilesRead_ = 0;
  int32_t pendingCount_ = 0;
  int32_t pendingStored_ = 0;
  std::array<bool, telemetry::kFitterSlotCount> pendingSlots_{};
};

}  // namespace viewer
