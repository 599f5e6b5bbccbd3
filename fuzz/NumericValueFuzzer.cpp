// NumericValue on any text: a finite number, equal to strtod of the same number written without
// the dropped white space, and the same for the same text.
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "telemetry/NumericValue.h"

namespace {

// The leading number as NumericValue reads it, in a form strtod reads the same way.
std::string Reference(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') kept += c;
  }
  size_t i = 0;
  std::string number;
  const auto digit = [&] { return i < kept.size() && kept[i] >= '0' && kept[i] <= '9'; };
  if (i < kept.size() && (kept[i] == '+' || kept[i] == '-')) number += kept[i++];
  bool any = false;
  while (digit()) number += kept[i++], any = true;
  if (i < kept.size() && kept[i] == '.') {
    number += kept[i++];
    while (digit()) number += kept[i++], any = true;
  }
  if (!any) return "0";
  if (i < kept.size() && (kept[i] == 'e' || kept[i] == 'E')) {
    std::string exponent = "e";
    ++i;
    if (i < kept.size() && (kept[i] == '+' || kept[i] == '-')) exponent += kept[i++];
    bool expDigits = false;
    while (digit()) exponent += kept[i++], expDigits = true;
    if (expDigits) number += exponent;
  }
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = telemetry::NumericValue(text);
  fuzz::Require(std::isfinite(value), "the value is finite");
  fuzz::Require(telemetry::NumericValue(text) == value, "the same text, the same value");
  // Beyond a double's range the value is 0, where strtod gives infinity or a tiny number.
  const double expected = std::strtod(Reference(text).c_str(), nullptr);
  fuzz::Require(value == expected ||
                    (value == 0.0 && (!std::isfinite(expected) || std::fabs(expected) < DBL_MIN)),
                "the value equals a full decimal conversion");
  return 0;
}
