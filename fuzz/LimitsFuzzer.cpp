// limits.ini parsing on any text: it never fails hard, keeps only fields that have values and
// finite limits in order, and notes each faulty line once, in order, by a number the text has.
#include <cmath>

#include "FuzzSupport.h"
#include "config/Limits.h"
#include "telemetry/FieldCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  config::LimitsParser parser;
  const auto lines = fuzz::SplitLines(text);
  for (std::string_view line : lines) parser.Line(line);
  const config::LimitsResult result = std::move(parser).Result();
  for (const auto& [index, limits] : result.limits.fields) {
    const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
    fuzz::Require(field != nullptr && field->charted, "limits only for fields with values");
    const std::optional<double> ordered[] = {limits.alarmLow, limits.warnLow, limits.warnHigh,
                                             limits.alarmHigh};
    for (size_t i = 0; i < std::size(ordered); ++i) {
      fuzz::Require(!ordered[i] || std::isfinite(*ordered[i]), "every limit is a finite number");
      for (size_t k = i + 1; k < std::size(ordered); ++k) {
        fuzz::Require(!ordered[i] || !ordered[k] || *ordered[i] <= *ordered[k],
                      "alarm_low <= warn_low <= warn_high <= alarm_high");
      }
    }
  }
  int previous = 0;
  for (const config::LimitsFault& fault : result.faults) {
    fuzz::Require(fault.line > previous && fault.line <= static_cast<int>(lines.size()),
                  "faults in line order, one a line, within the text");
    fuzz::Require(!fault.what.empty(), "every fault says why");
    previous = fault.line;
  }
  return 0;
}
