#include "viewer/SelectionTexts.h"

#include "telemetry/FieldCatalogue.h"

namespace viewer {

FieldLog LogOfIndex(int index) {
  if (index >= 100 && index <= 120) return FieldLog::Wod;
  if (index >= 85 && index <= 97) return FieldLog::Hrd;
  return FieldLog::Realtime;
}

std::string FrameCaption(int index) {
  const std::string caption(telemetry::FieldCatalogue::Caption(index));
  switch (LogOfIndex(index)) {
    case FieldLog::Wod:
      return "WOD -> " + caption;
    case FieldLog::Hrd:
      return "HRD -> " + caption;
    default:
      break;
  }
  const std::string_view unit = telemetry::FieldCatalogue::Unit(index);
  return unit.empty() ? caption : caption + " (" + std::string(unit) + ")";
}

std::string NavigatorText(int position, int32_t count) {
  std::string text = "#";
  text += std::to_string(position);
  text += " / ";
  text += std::to_string(count);
  return text;
}

}  // namespace viewer
