#pragma once

#include <cstdint>
#include <string>

#include "telemetry/LogKind.h"

namespace telemetry {

// What the readers tell whoever shows a load. Every method has an empty default so a listener
// overrides only what it shows.
class LoadListener {
 public:
  virtual ~LoadListener() = default;

  virtual void StatusText(const std::string& /*text*/) {}
  virtual void BusyChanged(bool /*busy*/) {}
  // A marker line was counted as record n (n may exceed the table's capacity).
  virtual void RecordCounted(int32_t /*n*/) {}
  // A chance for the window to process pending events.
  virtual void ProcessPendingEvents() {}
  // True once the load should end early (the program is closing).
  virtual bool StopRequested() { return false; }
  // A real-time record was stored in this slot.
  virtual void RecordStored(int32_t /*slot*/) {}
  virtual void FitterSlotChanged(int /*frame*/) {}
  virtual void Diagnostic(const std::string& /*line*/) {}
  // A real-time file is finished (its records stored, the file closed).
  virtual void RealtimeFileFinished() {}
  virtual void CountLine(LogKind /*kind*/, const std::string& /*text*/) {}
  // A "no Quolar-1 ... telemetry found" message; the load goes on once this returns.
  virtual void NoTelemetry(LogKind /*kind*/, const std::string& /*message*/) {}
  // Something the user should know about the set that is no message box of its own.
  virtual void Notice(const std::string& /*text*/) {}
};

}  // namespace telemetry
