#pragma once

#include <QWidget>
#include <map>

#include "config/Limits.h"
#include "telemetry/Records.h"

class QLineEdit;

namespace viewer {

class FieldSelectors;

// "Realtime Telemetry": the field panel. Each real-time field has its selector, value box and
// unit label in a row; the fields without a visible place keep theirs out of sight.
class RealtimePage : public QWidget {
 public:
  explicit RealtimePage(FieldSelectors& selectors);

  // The 69 fields of a record in the value boxes, as read.
  void ShowRecord(const telemetry::RealtimeRecord& record);
  // The value box of index light yellow, every other one white.
  void HighlightField(int index);
  // Value box texts amber or red where the shown record breaks a limit, black elsewhere; the
  // backgrounds stay as they are.
  void ShowLimitStates(const std::map<int, config::LimitState>& states);

 private:
  std::map<int, QLineEdit*> valueBoxes_;  // 0..68
};

}  // namespace viewer
