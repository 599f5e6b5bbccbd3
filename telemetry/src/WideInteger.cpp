/*
 * Arbitrary-size signed integers, stored as a sign plus a trimmed little-endian vector of 32-bit
 * limbs, where zero is the empty vector and is never negative. The public operators work out signs
 * and hand magnitudes to the private limb helpers, which trim their results, and Signed wraps each
 * result so the invariant holds. Quotient does binary long division on shifted magnitudes to get
 * 53 bits plus rounding information, then scales the rounded mantissa back with ldexp.
 */
#include "WideInteger.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace telemetry {

WideInteger::WideInteger(int64_t value) {
  negative_ = value < 0;
  // The magnitude of the most negative value fits an unsigned word.
  uint64_t magnitude = negative_ ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  // Zero leaves magnitude_ empty; e.g. 2^32 + 5 gives the limbs {5, 1}.
  while (magnitude != 0) {
    magnitude_.push_back(static_cast<uint32_t>(magnitude));
    magnitude >>= 32;
  }
}

WideInteger WideInteger::Signed(bool negative, Limbs magnitude) {
  Trim(magnitude);
  WideInteger result;
  // A zero magnitude is never marked negative.
  result.negative_ = negative && !magnitude.empty();
  result.magnitude_ = std::move(magnitude);
  return result;
}

WideInteger WideInteger::Units(const ExactSum& sum) {
  const ExactSum::Digits digits = sum.CanonicalDigits();
  if (digits.digits.empty()) return {};
  // Every digit but the top is a plain limb; the signed top is added on.
  Limbs low(digits.digits.begin(), digits.digits.end() - 1);
  const WideInteger top =
      WideInteger(digits.digits.back()).Shifted(32 * static_cast<int>(low.size()));
  // digits.first must not be negative, because Shifted only shifts left.
  return (Signed(false, std::move(low)) + top).Shifted(32 * digits.first);
}

void WideInteger::Trim(Limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

int WideInteger::Compare(const Limbs& a, const Limbs& b) {
  // Relies on trimmed limbs: the longer vector is the larger number.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

WideInteger::Limbs WideInteger::Add(const Limbs& a, const Limbs& b) {
  // One limb more than the longer input holds the last carry; two limbs plus a carry fit in 64
  // bits.
  Limbs sum(std::max(a.size(), b.size()) + 1, 0);
  uint64_t carry = 0;
  for (size_t i = 0; i < sum.size(); ++i) {
    carry += (i < a.size() ? a[i] : 0) + static_cast<uint64_t>(i < b.size() ? b[i] : 0);
    sum[i] = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
  Trim(sum);
  return sum;
}

WideInteger::Limbs WideInteger::Subtract(const Limbs& a, const Limbs& b) {
  Limbs difference(a.size(), 0);
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // b must not exceed a, or a borrow out of the top limb would be lost.
    int64_t value = static_cast<int64_t>(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
    borrow = value < 0 ? 1 : 0;
    if (value < 0) value += int64_t{1} << 32;
    difference[i] = static_cast<uint32_t>(value);
  }
  Trim(difference);
  return difference;
}

WideInteger::Limbs WideInteger::ShiftLeft(const Limbs& a, int bits) {
  if (a.empty()) return {};
  // E.g. 40 bits is one whole limb plus 8 bits, and the high bits of each limb spill into the
  // next.
  const auto whole = static_cast<size_t>(bits / 32);
  const int part = bits % 32;
  Limbs shifted(a.size() + whole + 1, 0);
  for (size_t i = 0; i < a.size(); ++i) {
    const uint64_t moved = static_cast<uint64_t>(a[i]) << part;
    shifted[i + whole] |= static_cast<uint32_t>(moved);
    shifted[i + whole + 1] |= static_cast<uint32_t>(moved >> 32);
  }
  Trim(shifted);
  return shifted;
}

int WideInteger::BitLength(const Limbs& a) {
  if (a.empty()) return 0;
  // E.g. the limbs {0, 1} give 32 + 1 = 33 bits.
  return 32 * static_cast<int>(a.size() - 1) + std::bit_width(a.back());
}

WideInteger WideInteger::Shifted(int bits) const {
  return Signed(negative_, ShiftLeft(magnitude_, bits));
}

WideInteger operator*(const WideInteger& a, const WideInteger& b) {
  if (a.IsZero() || b.IsZero()) return {};
  WideInteger::Limbs product(a.magnitude_.size() + b.magnitude_.size(), 0);
  for (size_t i = 0; i < a.magnitude_.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.magnitude_.size(); ++j) {
      // (2^32 - 1)^2 plus two 32-bit values is at most 2^64 - 1, so carry never overflows.
      carry += static_cast<uint64_t>(a.magnitude_[i]) * b.magnitude_[j] + product[i + j];
      product[i + j] = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
    product[i + b.magnitude_.size()] = static_cast<uint32_t>(carry);
  }
  return WideInteger::Signed(a.negative_ != b.negative_, std::move(product));
}

WideInteger operator+(const WideInteger& a, const WideInteger& b) {
  if (a.negative_ == b.negative_) {
    return WideInteger::Signed(a.negative_, WideInteger::Add(a.magnitude_, b.magnitude_));
  }
  // Opposite signs: the larger magnitude gives the sign.
  if (WideInteger::Compare(a.magnitude_, b.magnitude_) >= 0) {
    return WideInteger::Signed(a.negative_, WideInteger::Subtract(a.magnitude_, b.magnitude_));
  }
  return WideInteger::Signed(b.negative_, WideInteger::Subtract(b.magnitude_, a.magnitude_));
}

WideInteger operator-(const WideInteger& a, const WideInteger& b) {
  WideInteger negated = b;
  // Negating zero leaves it non-negative.
  negated.negative_ = !b.negative_ && !b.IsZero();
  return a + negated;
}

double WideInteger::Quotient(const WideInteger& numerator, const WideInteger& denominator,
                             int exponent) {
  if (denominator.IsZero()) return std::numeric_limits<double>::quiet_NaN();
  if (numerator.IsZero()) return 0;
  // Scaled by 2^scale, the quotient has 55 or 56 bits: 53 kept, a rounding bit, and the
  // remainder tells whether anything lies beyond.
  const int scale = 55 - (BitLength(numerator.magnitude_) - BitLength(denominator.magnitude_));
  // Only one side is shifted, always to the left; a negative scale shifts the divisor up instead
  // of the numerator down.
  Limbs remainder = scale >= 0 ? ShiftLeft(numerator.magnitude_, scale) : numerator.magnitude_;
  const Limbs divisor =
      scale >= 0 ? denominator.magnitude_ : ShiftLeft(denominator.magnitude_, -scale);
  uint64_t quotient = 0;
  // Works out bits 56 down to 0 of the quotient with one trial subtraction each; what is left in
  // remainder is below the divisor.
  for (int bit = 56; bit >= 0; --bit) {
    const Limbs step = ShiftLeft(divisor, bit);
    if (Compare(step, remainder) <= 0) {
      remainder = Subtract(remainder, step);
      quotient |= uint64_t{1} << bit;
    }
  }
  // The quotient has 55 or 56 bits, so 2 or 3 low bits are dropped to leave 53.
  const int dropped = std::bit_width(quotient) - 53;
  uint64_t mantissa = quotient >> dropped;
  const uint64_t rest = quotient & ((uint64_t{1} << dropped) - 1);
  const uint64_t half = uint64_t{1} << (dropped - 1);
  // Ties go to even: above half rounds up, and exactly half rounds up only if the remainder shows
  // more below or the mantissa is odd; a carry to 2^53 still converts exactly.
  if (rest > half || (rest == half && (!remainder.empty() || (mantissa & 1) != 0))) ++mantissa;
  const double magnitude = std::ldexp(static_cast<double>(mantissa), dropped - scale + exponent);
  // The sign is negative exactly when the two signs differ.
  return numerator.negative_ != denominator.negative_ ? -magnitude : magnitude;
}

}  // namespace telemetry
