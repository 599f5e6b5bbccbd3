#pragma once

#include <cstdint>
#include <vector>

#include "telemetry/ExactSum.h"

namespace telemetry {

// A signed integer of any size, for figures made from exact sums (n * Q - S * S, a quotient
// rounded once). Only what those figures need: products, differences, shifts and a quotient
// rounded to the nearest double.
class WideInteger {
 public:
  WideInteger() = default;
  explicit WideInteger(int64_t value);
  // A finite exact sum in its units of 2^-1074.
  static WideInteger Units(const ExactSum& sum);

  bool IsZero() const { return magnitude_.empty(); }
  bool Negative() const { return negative_; }

  WideInteger Shifted(int bits) const;  // times 2^bits, bits >= 0

  friend WideInteger operator*(const WideInteger& a, const WideInteger& b);
  friend WideInteger operator+(const WideInteger& a, const WideInteger& b);
  friend WideInteger operator-(const WideInteger& a, const WideInteger& b);

  // numerator / denominator * 2^exponent, rounded to the nearest double (ties to even); NaN for
  // a zero denominator. Results below the normal range may be rounded twice.
  static double Quotient(const WideInteger& numerator, const WideInteger& denominator,
                         int exponent = 0);

 private:
  using Limbs = std::vector<uint32_t>;  // little-endian, no zero limb at the top

  static int Compare(const Limbs& a, const Limbs& b);
  static Limbs Add(const Limbs& a, const Limbs& b);
  static Limbs Subtract(const Limbs& a, const Limbs& b);  // a >= b
  static Limbs ShiftLeft(const Limbs& a, int bits);
  static int BitLength(const Limbs& a);
  static void Trim(Limbs& a);
  static WideInteger Signed(bool negative, Limbs magnitude);

  bool negative_ = false;
  Limbs magnitude_;
};

}  // namespace telemetry
