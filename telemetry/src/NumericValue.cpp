#include "telemetry/NumericValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace telemetry {
namespace {

bool IsDroppedSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the text as NumericValue reads it: the dropped white space is invisible.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) { Skip(); }
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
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

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kExactMantissa = uint64_t{1} << 53;

// Reads the leading number of text. A mantissa below 2^53 with a power of ten up to 22 converts
// exactly with one multiplication or division (both correctly rounded): value is set and true
// returned. Otherwise, when normalised is given, it receives the number as "-ddd.ddde-dd" for
// from_chars. A text without a leading number gives 0 and true.
bool ReadNumber(std::string_view text, double& value, std::string* normalised) {
  const auto keep = [normalised](char c) {
    if (normalised != nullptr) normalised->push_back(c);
  };
  uint64_t mantissa = 0;
  int digits = 0;  // significant digits in mantissa
  int scale = 0;   // power of ten that mantissa is to be scaled by
  bool exact = true;
  Cursor in(text);
  const bool negative = in.Peek() == '-';
  if (in.Peek() == '+' || negative) {
    if (negative) keep('-');
    in.Advance();
  }
  bool anyDigit = false;
  const auto takeDigits = [&](bool fraction) {
    for (char c = in.Peek(); IsDigit(c); c = in.Peek()) {
      keep(c);
      anyDigit = true;
      if (mantissa != 0 || c != '0') {
        if (digits == 19) {
          exact = false;
        } else {
          mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
          ++digits;
          scale -= fraction ? 1 : 0;
        }
      } else {
        scale -= fraction ? 1 : 0;
      }
      in.Advance();
    }
  };
  takeDigits(false);
  if (in.Peek() == '.') {
    keep('.');
    in.Advance();
    takeDigits(true);
  }
  if (!anyDigit) {
    value = 0.0;
    return true;
  }
  if (in.Peek() == 'e' || in.Peek() == 'E') {
    std::string exponent = "e";
    in.Advance();
    const bool exponentNegative = in.Peek() == '-';
    if (in.Peek() == '+' || exponentNegative) {
      if (exponentNegative) exponent += '-';
      in.Advance();
    }
    int power = 0;
    bool anyExponentDigit = false;
    for (char c = in.Peek(); IsDigit(c); c = in.Peek()) {
      exponent += c;
      power = power < 100000 ? power * 10 + (c - '0') : power;
      anyExponentDigit = true;
      in.Advance();
    }
    if (anyExponentDigit) {
      if (normalised != nullptr) normalised->append(exponent);
      scale += exponentNegative ? -power : power;
    }
  }
  if (!exact || mantissa >= kExactMantissa || scale < -22 || scale > 22) return false;
  const double magnitude = static_cast<double>(mantissa);
  value = scale >= 0 ? magnitude * kExactPowers[scale] : magnitude / kExactPowers[-scale];
  if (negative) value = -value;
  return std::isfinite(value);
}

// The usual column: an optional sign, digits and a fraction, nothing else before the end or
// the next character that ends a number. Returns false for anything that needs ReadNumber
// (white space, an exponent, no digits, too many digits).
bool ReadPlainDecimal(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  uint64_t mantissa = 0;
  int seen = 0;  // digits read, leading zeros included
  int scale = 0;
  bool fraction = false;
  for (; p < end; ++p) {
    const char c = *p;
    if (IsDigit(c)) {
      if (++seen > 18) return false;
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      scale -= fraction ? 1 : 0;
    } else if (c == '.' && !fraction) {
      fraction = true;
    } else {
      break;
    }
  }
  if (seen == 0 || scale < -22 || mantissa >= kExactMantissa) return false;
  if (p < end && (IsDroppedSpace(*p) || *p == 'e' || *p == 'E')) return false;
  const double magnitude = static_cast<double>(mantissa) / kExactPowers[-scale];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

double NumericValue(std::string_view text) {
  double value = 0.0;
  if (ReadPlainDecimal(text, value) || ReadNumber(text, value, nullptr)) return value;
  std::string normalised;
  ReadNumber(text, value, &normalised);
  const auto result =
      std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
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
  if (value == 0.0 || !std::isfinite(value)) return "0";
  // Fifteen significant digits as "-d.ddddddddddddddde-dd", then written out in plain decimal.
  char scientific[40];
  const auto written = std::to_chars(scientific, scientific + sizeof scientific, value,
                                     std::chars_format::scientific, 14);
  const std::string_view text(scientific, static_cast<size_t>(written.ptr - scientific));
  const bool negative = text.front() == '-';
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

  std::string out = negative ? "-" : "";
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const size_t integerDigits = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= integerDigits) {
    out += digits;
    out.append(integerDigits - digits.size(), '0');
  } else {
    out += digits.substr(0, integerDigits);
    out += '.';
    out += digits.substr(integerDigits);
  }
  return out;
}

}  // namespace telemetry
