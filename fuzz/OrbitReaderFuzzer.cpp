// The WOD and HRD readers on any bytes: every line counts, every stored value is finite, the
// time labels follow the file's lines, and the same bytes give the same table twice.
#include <cmath>

#include "FuzzSupport.h"
#include "telemetry/LogReaders.h"
#include "telemetry/LogTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace telemetry;
  static auto* store = new TelemetryStore;
  LoadListener quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same file feeds both the WOD and the HRD reader, so their tables can be compared slot by
  // slot.
  const std::string path = fuzz::WriteInput(data, size, "log_wo.log");
  // The independent line split is the reference count: "a\nb" and "a\nb\n" both give two lines,
  // and an empty input gives none.
  const auto lines = fuzz::SplitLines(text);

  std::vector<double> first;
  // The store is static and kept between runs and passes, so the second pass checks that loading
  // over a filled table gives the same result.
  for (int pass = 0; pass < 2; ++pass) {
    LoadWodLog(path, *store, quiet);
    LoadHrdLog(path, *store, quiet);
    fuzz::Require(
        store->State().Count(telemetry::LogKind::Wod) == static_cast<int32_t>(lines.size()),
        "every line is a record");
    fuzz::Require(store->State().Count(telemetry::LogKind::Hrd) ==
                      store->State().Count(telemetry::LogKind::Wod),
                  "both readers count alike");
    const int stored = store->StoredCount(telemetry::LogKind::Wod);
    std::vector<double> values;
    for (int k = 1; k <= stored; ++k) {
      const std::string_view line = lines[k - 1];
      const size_t comma = line.find(',');
      // With no comma the expected label is empty; otherwise it is the text before the first
      // comma, so "12:00,3" gives "12:00".
      const std::string_view label =
          comma == std::string_view::npos ? std::string_view{} : line.substr(0, comma);
      fuzz::Require(store->Wod(k).TimeLabel == label, "slot k has line k's time label");
      fuzz::Require(store->Wod(k).Values[0] == 0.0, "Values[0] is never written");
      for (int j = 1; j <= TypeOf(LogKind::Wod).valueCount; ++j) {
        fuzz::Require(std::isfinite(store->Wod(k).Values[j]), "values are finite");
        values.push_back(store->Wod(k).Values[j]);
      }
      // Only the HRD reader's own column count is compared, each against the WOD value at the same
      // index.
      for (int j = 1; j <= TypeOf(LogKind::Hrd).valueCount; ++j) {
        fuzz::Require(store->Hrd(k).Values[j] == store->Wod(k).Values[j], "the same columns");
      }
    }
    if (pass == 0) first = values;
    fuzz::Require(pass == 0 || values == first, "the same bytes give the same table");
  }
  return 0;
}
