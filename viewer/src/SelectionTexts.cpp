/*
 * Builds the caption of a selected field and the navigator's record counter.
 */
#include "viewer/SelectionTexts.h"

#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogTypes.h"

namespace viewer {

std::string FrameCaption(int index) {
  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
  // An unknown index gives an empty caption.
  if (field == nullptr) return {};
  const std::string caption(field->caption);
  if (field->log != telemetry::LogKind::Realtime) {
    return std::string(telemetry::LogName(field->log)) + " -> " + caption;
  }
  // Only real-time fields show a unit, in brackets, and only when they have one.
  return field->unit.empty() ? caption : caption + " (" + std::string(field->unit) + ")";
}

std::string NavigatorText(int position, int32_t count) {
  // Position 3 of 120 reads "#3 / 120".
  std::string text = "#";
  text += std::to_string(position);
  text += " / ";
  text += std::to_string(count);
  return text;
}

}  // namespace viewer
