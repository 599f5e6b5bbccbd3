// limits.ini parsing on any text: it never fails hard, keeps only fields that have values and
// finite limits, and notes each faulty line once, in order, by a number the text has.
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
    for (const auto& limit : {limits.warnLow, limits.warnHigh, limits.alarmLow, limits.alarmHigh}) {
      fuzz::Require(!limit || std::isfinite(*limit), "every limit is a finite number");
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
