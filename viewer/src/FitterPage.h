#pragma once

#include <QWidget>
#include <map>

#include "telemetry/FitterMessage.h"

class QTextEdit;

namespace viewer {

// "Fitter Messages": the labels FM1..FM7 and the message slots of frames 17..23.
class FitterPage : public QWidget {
 public:
  FitterPage();

  // Shows a slot as the decoder left it: text with control bytes made visible, the light grey
  // of a debug frame, and the direction and character set of its language.
  void ShowSlot(int frame, const telemetry::FitterSlot& slot);

 private:
  std::map<int, QTextEdit*> slots_;  // by frame number
};

// Control bytes (below 32) as their visible Unicode pictures, so a CR or NUL shows as a sign.
QString WithVisibleControls(const QString& text);

}  // namespace viewer
