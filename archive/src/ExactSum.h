#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// A sum of doubles kept exactly, so that it comes out the same whatever the order of the values:
// imports that take the same records in another order, or two importers taking turns, write the
// same reduced data. (A double sum differs in its last bits with the order of additions.)
//
// The sum is a fixed-point integer in units of 2^-1074, the smallest double, so every finite
// double adds exactly. It is kept as 32-bit digits in 64-bit words, only over the digits in use:
// adding touches three words and carries nothing until the sum is written. Infinities and NaNs
// are counted apart and rule the value as they would in any sum.
class ExactSum {
 public:
  void Add(double value) { Put(value, 1); }
  void Subtract(double value) { Put(value, -1); }

  void Merge(const ExactSum& other) {
    positiveInfinities_ += other.positiveInfinities_;
    negativeInfinities_ += other.negativeInfinities_;
    nans_ += other.nans_;
    if (other.digits_.empty()) return;
    Reach(other.first_, other.first_ + static_cast<int>(other.digits_.size()) - 1);
    for (size_t i = 0; i < other.digits_.size(); ++i) {
      digits_[static_cast<size_t>(other.first_ - first_) + i] += other.digits_[i];
    }
    adds_ += other.adds_ + 1;
    if (adds_ >= kAddsBeforeCarry) Normalise();
  }

  // The sum rounded to a double (within an ulp, and the same for the same sum).
  double Value() const {
    if (nans_ > 0 || (positiveInfinities_ > 0 && negativeInfinities_ > 0)) {
      return std::numeric_limits<double>::quiet_NaN();
    }
    if (positiveInfinities_ > 0) return std::numeric_limits<double>::infinity();
    if (negativeInfinities_ > 0) return -std::numeric_limits<double>::infinity();
    ExactSum canonical = *this;
    canonical.Normalise();
    double value = 0;
    for (size_t i = canonical.digits_.size(); i-- > 0;) {
      value += std::ldexp(static_cast<double>(canonical.digits_[i]),
                          32 * (canonical.first_ + static_cast<int>(i)) - kUnitExponent);
    }
    return value;
  }

  // One byte of flags, the counts of infinities and NaNs when any, the first digit's place
  // (2 bytes), the number of digits (1 byte) and the digits (4 bytes each, the top one signed),
  // all little-endian: equal sums give equal bytes.
  void Encode(std::string& out) const {
    ExactSum canonical = *this;
    canonical.Normalise();
    const bool special = nans_ != 0 || positiveInfinities_ != 0 || negativeInfinities_ != 0;
    out += static_cast<char>(special ? 1 : 0);
    if (special) {
      for (int64_t count : {positiveInfinities_, negativeInfinities_, nans_}) Put(out, count, 8);
    }
    Put(out, canonical.first_, 2);
    out += static_cast<char>(canonical.digits_.size());
    for (int64_t digit : canonical.digits_) Put(out, digit, 4);
  }

  // Reads a sum that Encode wrote from the front of bytes and moves past it; false when the
  // bytes end too early.
  bool Decode(std::string_view& bytes) {
    *this = {};
    if (bytes.empty()) return false;
    const bool special = bytes[0] != 0;
    bytes.remove_prefix(1);
    if (special) {
      for (int64_t* count : {&positiveInfinities_, &negativeInfinities_, &nans_}) {
        if (!Get(bytes, 8, *count)) return false;
      }
    }
    int64_t first = 0;
    if (!Get(bytes, 2, first) || bytes.empty()) return false;
    first_ = static_cast<int>(first);
    const auto count = static_cast<unsigned char>(bytes[0]);
    bytes.remove_prefix(1);
    digits_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      if (!Get(bytes, 4, digits_[i])) return false;
      if (i + 1 < count) digits_[i] &= kDigitMask;  // only the top digit carries the sign
    }
    return true;
  }

 private:
  static constexpr int kUnitExponent = 1074;
  static constexpr int64_t kDigitMask = 0xFFFFFFFF;
  // Each add grows a word by less than 2^32: a word of 64 bits takes 2^30 adds safely.
  static constexpr int64_t kAddsBeforeCarry = int64_t{1} << 30;

  void Put(double value, int sign) {
    if (!std::isfinite(value)) {
      (std::isnan(value) ? nans_ : value > 0 ? positiveInfinities_ : negativeInfinities_) += sign;
      return;
    }
    if (value == 0) return;
    const auto bits = std::bit_cast<uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
    // value = mantissa * 2^(place - 1074)
    const int place = biased == 0 ? 0 : biased - 1;
    // The 53-bit mantissa moved to its place within three digits.
    const int shift = place % 32;
    const uint64_t low = (mantissa & kDigitMask) << shift;
    const uint64_t high = ((mantissa >> 32) << shift) + (low >> 32);
    const int first = place / 32;
    Reach(first, first + 2);
    const int64_t direction = (bits >> 63) != 0 ? -sign : sign;
    int64_t* at = &digits_[static_cast<size_t>(first - first_)];
    at[0] += direction * static_cast<int64_t>(low & kDigitMask);
    at[1] += direction * static_cast<int64_t>(high & kDigitMask);
    at[2] += direction * static_cast<int64_t>(high >> 32);
    if (++adds_ >= kAddsBeforeCarry) Normalise();
  }

  // Makes digits first..last exist.
  void Reach(int first, int last) {
    if (digits_.empty()) {
      first_ = first;
      digits_.assign(static_cast<size_t>(last - first + 1), 0);
      return;
    }
    if (first < first_) {
      digits_.insert(digits_.begin(), static_cast<size_t>(first_ - first), 0);
      first_ = first;
    }
    const int end = first_ + static_cast<int>(digits_.size());
    if (last >= end) digits_.resize(digits_.size() + static_cast<size_t>(last - end + 1), 0);
  }

  // Carries, so that every digit but the top lies in [0, 2^32) and the top in [-2^31, 2^31),
  // with no digit to spare at either end: the one form of each sum.
  void Normalise() {
    adds_ = 0;
    int64_t carry = 0;
    for (int64_t& digit : digits_) {
      const int64_t value = digit + carry;
      digit = value & kDigitMask;
      carry = value >> 32;  // rounds down: the digit is what is left
    }
    while (carry != 0 && carry != -1) {
      digits_.push_back(carry & kDigitMask);
      carry >>= 32;
    }
    if (carry == -1) {
      digits_.push_back(-1);
    } else if (!digits_.empty() && digits_.back() > kDigitMask / 2) {
      digits_.push_back(0);
    }
    while (digits_.size() > 1) {
      const int64_t top = digits_.back();
      const int64_t below = digits_[digits_.size() - 2];
      if (top == 0 && below <= kDigitMask / 2) {
        digits_.pop_back();
      } else if (top == -1 && below > kDigitMask / 2) {
        digits_.pop_back();
        digits_.back() = below - (kDigitMask + 1);
      } else {
        break;
      }
    }
    if (digits_.size() == 1 && digits_[0] == 0) digits_.clear();
    size_t zeros = 0;
    while (zeros + 1 < digits_.size() && digits_[zeros] == 0) ++zeros;
    digits_.erase(digits_.begin(), digits_.begin() + static_cast<std::ptrdiff_t>(zeros));
    first_ = digits_.empty() ? 0 : first_ + static_cast<int>(zeros);
  }

  static void Put(std::string& out, int64_t value, int bytes) {
    auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < bytes; ++i, bits >>= 8) out += static_cast<char>(bits & 0xFF);
  }
  // A little-endian number of the given size, sign-extended.
  static bool Get(std::string_view& in, int bytes, int64_t& value) {
    if (in.size() < static_cast<size_t>(bytes)) return false;
    uint64_t bits = 0;
    for (int i = bytes - 1; i >= 0; --i) {
      bits = (bits << 8) | static_cast<unsigned char>(in[static_cast<size_t>(i)]);
    }
    const int unused = 64 - 8 * bytes;
    value =
        unused == 0 ? static_cast<int64_t>(bits) : static_cast<int64_t>(bits << unused) >> unused;
    in.remove_prefix(static_cast<size_t>(bytes));
    return true;
  }

  int first_ = 0;  // the place of digits_[0]: it weighs 2^(32 * first_ - 1074)
  std::vector<int64_t> digits_;
  int64_t adds_ = 0;  // since the last carry
  int64_t positiveInfinities_ = 0;
  int64_t negativeInfinities_ = 0;
  int64_t nans_ = 0;
};

}  // namespace archive
