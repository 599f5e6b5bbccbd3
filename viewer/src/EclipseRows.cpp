#include "viewer/EclipseRows.h"

#include <algorithm>

#include "telemetry/FieldCatalogue.h"
#include "telemetry/NumericValue.h"

namespace viewer {

std::vector<char> EclipseRows(const telemetry::TelemetryStore& store, int rows) {
  static const int kInEclipse = telemetry::FieldCatalogue::FindByName("InEclipse")->element;
  std::vector<char> flags(std::max(0, rows));
  for (int r = 1; r <= rows && r <= store.Capacity(); ++r) {
    const std::string_view text = store.Realtime(r).Field(kInEclipse);
    // The flag is nearly always written "0" or "1"; any other text is read as a number.
    flags[r - 1] = text == "1" || (text != "0" && telemetry::NumericValue(text) == 1.0) ? 1 : 0;
  }
  return flags;
}

}  // namespace viewer
