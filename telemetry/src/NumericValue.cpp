#include "telemetry/NumericValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace telemetry {
namespace {

bool IsDroppedSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the text as NumericValue reads it: the dropped white space is invisible.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) { Skip(); }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void Advance() {
    ++pos_;
    Skip();
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && IsDroppedSpace(text_[pos_])) ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

double NumericValue(std::string_view text) {
  // Normalise the leading number into "-ddd.ddde-dd" form, then let from_chars convert it.
  std::string number;
  Cursor in(text);
  if (in.Peek() == '+' || in.Peek() == '-') {
    if (in.Peek() == '-') number += '-';
    in.Advance();
  }
  bool anyDigit = false;
  while (IsDigit(in.Peek())) {
    number += in.Peek();
    anyDigit = true;
    in.Advance();
  }
  if (in.Peek() == '.') {
    number += '.';
    in.Advance();
    while (IsDigit(in.Peek())) {
      number += in.Peek();
      anyDigit = true;
      in.Advance();
    }
  }
  if (!anyDigit) return 0.0;
  if (in.Peek() == 'e' || in.Peek() == 'E') {
    std::string exponent = "e";
    in.Advance();
    if (in.Peek() == '+' || in.Peek() == '-') {
      if (in.Peek() == '-') exponent += '-';
      in.Advance();
    }
    bool expDigit = false;
    while (IsDigit(in.Peek())) {
      exponent += in.Peek();
      expDigit = true;
      in.Advance();
    }
    if (expDigit) number += exponent;
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1.0;
  return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::string FormatLabelNumber(double value) {
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%.15g", value == 0.0 ? 0.0 : value);
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace telemetry
