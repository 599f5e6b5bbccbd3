#pragma once

#include <QElapsedTimer>
#include <array>

#include "telemetry/LoadListener.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/FieldSelection.h"
#include "viewer/Prompts.h"
#include "viewer/WindowControls.h"

class QWidget;

namespace viewer {

// Shows a load in the window: status line, navigator text and record time label counting up,
// message slots, count lines, and the closing field selection. Pending events are processed
// at a frame rate rather than after every record; texts that changed in between are applied
// just before, so the window shows the latest record whenever it repaints.
class WindowLoadListener : public telemetry::LoadListener {
 public:
  WindowLoadListener(QWidget* window, WindowControls& controls,
                     const telemetry::TelemetryStore& store, FieldSelection& selection,
                     Prompts& prompts);

  void RequestStop() { stopRequested_ = true; }
  // How often pending events are processed during a load; 0 processes them after every record.
  void SetFrameInterval(int milliseconds) { frameMilliseconds_ = milliseconds; }
  // While on, "no telemetry" messages go to the status line instead of a message box.
  void SetMessagesToStatusLine(bool on) { messagesToStatusLine_ = on; }

  void StatusText(const std::string& text) override;
  void BusyChanged(bool busy) override;
  void RecordCounted(int32_t n) override;
  void ProcessPendingEvents() override;
  bool StopRequested() override { return stopRequested_; }
  void RecordStored(int32_t n) override;
  void FitterSlotChanged(int frame) override;
  void RealtimeFileFinished() override;
  void CountLine(telemetry::LogKind kind, const std::string& text) override;
  void NoTelemetry(telemetry::LogKind kind, const std::string& message) override;

 private:
  void ApplyPendingTexts();

  QWidget* window_;
  WindowControls& controls_;
  const telemetry::TelemetryStore& store_;
  FieldSelection& selection_;
  Prompts& prompts_;
  QElapsedTimer sinceEvents_;
  bool stopRequested_ = false;
  int frameMilliseconds_ = 15;
  bool messagesToStatusLine_ = false;
  int32_t pendingCount_ = 0;
  int32_t pendingStored_ = 0;
  std::array<bool, telemetry::kFitterSlotCount> pendingSlots_{};
};

}  // namespace viewer
