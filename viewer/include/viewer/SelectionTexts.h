#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// The chart frame caption of a selected field: "PanelVoltX (mV)", "WOD -> Sequence",
// "HRD -> Sun Sensor -X".
std::string FrameCaption(int index);

// "#17 / 240": the navigator position and the real-time count.
std::string NavigatorText(int position, int32_t count);

}  // namespace viewer
