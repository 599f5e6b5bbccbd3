#include "viewer/EclipseRows.h"

#include <algorithm>

#include "telemetry/FieldCatalogue.h"
#include "telemetry/NumericValue.h"

namespace viewer {

std::vector<char> EclipseRows(const telemetry::TelemetryStore& store, int rows) {
  static const int kInEclipse = telemetry::FieldCatalogue::FindByName("InEclipse")->element;
  std::vector<char> flags(std::max(0, rows));
  for (int r = 1; r <= rows && r <= store.Capacity(); ++r) {
    flags[r - 1] = telemetry::NumericValue(store.Realtime(r).Field(kInEclipse)) == 1.0 ? 1 : 0;
  }
  return flags;
}

}  // namespace viewer
