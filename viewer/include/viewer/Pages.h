#pragma once

#include <QWidget>

#include "telemetry/FitterMessage.h"
#include "viewer/WindowControls.h"

namespace viewer {

// Each page builds its controls from the field catalogue and the layout tables and registers
// them in the window's controls. Positions count from the tab control's corner until the pages
// are in the tab control (see MainWindow).

class RealtimePage : public QWidget {
 public:
  RealtimePage(WindowControls& controls);
};

class FitterPage : public QWidget {
 public:
  FitterPage(WindowControls& controls);
};

enum class OrbitLog { Wod, Hrd };

class OrbitPage : public QWidget {
 public:
  OrbitPage(OrbitLog log, WindowControls& controls);
};

// Shows a message slot as the decoder left it: text with control bytes made visible, the light
// grey of a debug frame, and the font and direction of its language.
void ShowFitterSlot(QTextEdit* slotBox, const telemetry::FitterSlot& slot);

// Control bytes (below 32) as their visible Unicode pictures, so a CR or NUL shows as a sign.
QString WithVisibleControls(const QString& text);

}  // namespace viewer
