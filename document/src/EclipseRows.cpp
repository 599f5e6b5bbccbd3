/*
 * Derives one flag per real-time row, 1 or 0, from the InEclipse field. The flags are built either
 * for a whole table or appended from a given slot onward.
 */
#include "document/EclipseRows.h"

#include <algorithm>

#include "telemetry/FieldCatalogue.h"
#include "telemetry/NumericValue.h"

namespace document {

std::vector<char> EclipseRows(const telemetry::TelemetryStore& store, int rows) {
  std::vector<char> flags;
  AppendEclipseRows(store, 1, flags, rows);
  return flags;
}

void AppendEclipseRows(const telemetry::TelemetryStore& store, int first, std::vector<char>& flags,
                       std::optional<int> rows) {
  static const int kInEclipse = telemetry::FieldCatalogue::FindByName("InEclipse")->element;
  const int last = std::max(0, rows.value_or(store.StoredCount(telemetry::LogKind::Realtime)));
  // Flags of slots before first are kept and later ones cut off; with first 5 and 10 flags, the
  // vector is cut to 4 before slots 5..last are pushed.
  flags.resize(static_cast<size_t>(std::clamp(first - 1, 0, last)));
  for (int r = first; r <= last; ++r) {
    // Rows past the store's capacity are read as empty text.
    const bool stored = r <= store.Capacity();
    const std::string_view text = stored ? store.Realtime(r).Field(kInEclipse) : "";
    // The flag is nearly always written "0" or "1"; any other text is read as a number.
    flags.push_back(text == "1" || (text != "0" && telemetry::NumericValue(text) == 1.0) ? 1 : 0);
  }
}

}  // namespace document
