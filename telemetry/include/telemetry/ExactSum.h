#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace telemetry {

// A sum of doubles, and of products of two doubles, kept exactly, so that it comes out the same
// whatever the order of the values: imports that take the same records in another order, or two
// importers taking turns, write the same reduced data, and figures made from several sums (a
// variance from the sums of values and of their squares) lose nothing to cancellation. (A double
// sum differs in its last bits with the order of additions.)
//
// The sum is a fixed-point integer in units of 2^-1074, the smallest double, so every finite
// double adds exactly. It is kept as 32-bit digits in 64-bit words, only over the digits in use:
// adding touches three words (a product five) and carries nothing until the sum is written.
// Infinities and NaNs are counted apart and rule the value as they would in any sum. A product
// smaller than 2^-1074 loses the bits below that unit (the same bits whatever the order).
class ExactSum {
 public:
  // A double taken apart once, for the several sums and products it goes into.
  class Term {
   public:
    explicit Term(double value) : value_(value) {
      const auto bits = std::bit_cast<uint64_t>(value);
      const int biased = static_cast<int>((bits >> 52) & 0x7FF);
      const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
      special_ = biased == 0x7FF;
      mantissa_ = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
      place_ = biased == 0 ? 0 : biased - 1;
      negative_ = (bits >> 63) != 0;
    }

   private:
    friend class ExactSum;
    double value_;
    uint64_t mantissa_;  // value = mantissa * 2^(place - 1074); 0 for a zero
    int place_;
    bool negative_;
    bool special_;  // an infinity or a NaN
  };

  void Add(double value) { Put(Term(value), 1); }
  void Subtract(double value) { Put(Term(value), -1); }
  void Add(const Term& value) { Put(value, 1); }
  // Adds or takes out a * b, not rounded.
  void AddProduct(double a, double b) { PutProduct(Term(a), Term(b), 1); }
  void SubtractProduct(double a, double b) { PutProduct(Term(a), Term(b), -1); }
  void AddProduct(const Term& a, const Term& b) { PutProduct(a, b, 1); }

  void Merge(const ExactSum& other) { Combine(other, 1); }
  // Takes another sum out of this one.
  void Deduct(const ExactSum& other) { Combine(other, -1); }

  // No infinity or NaN went in (or as many came out).
  bool Finite() const { return nans_ == 0 && positiveInfinities_ == 0 && negativeInfinities_ == 0; }

  // The finite part of the sum in its one form: digits[i] weighs 2^(32 * (first + i) - 1074);
  // every digit but the top lies in [0, 2^32), the top is signed. For exact arithmetic on sums.
  struct Digits {
    int first = 0;
    std::vector<int64_t> digits;
  };
  Digits CanonicalDigits() const {
    ExactSum canonical = *this;
    canonical.Normalise();
    return {canonical.first_, std::move(canonical.digits_)};
  }
  // Carries now, so that Value and Encode need no copy of the sum until it changes again.
  void Settle() {
    if (adds_ != 0) Normalise();
  }
  static constexpr int kUnitExponent = 1074;

  // The sum rounded to a double (within an ulp, and the same for the same sum).
  double Value() const {
    if (nans_ > 0 || (positiveInfinities_ > 0 && negativeInfinities_ > 0)) {
      return std::numeric_limits<double>::quiet_NaN();
    }
    if (positiveInfinities_ > 0) return std::numeric_limits<double>::infinity();
    if (negativeInfinities_ > 0) return -std::numeric_limits<double>::infinity();
    const ExactSum& canonical = Canonical();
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
    const ExactSum& canonical = Canonical();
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
  static constexpr int64_t kDigitMask = 0xFFFFFFFF;

  // The sum in its one form: itself when no add came since the last carry (adds_ is 0 exactly
  // then), else a carried copy.
  const ExactSum& Canonical() const {
    if (adds_ == 0) return *this;
    thread_local ExactSum copy;
    copy = *this;
    copy.Normalise();
    return copy;
  }
  static constexpr int kSpareDigits = 2;
  // Each add grows a word by less than 2^32: a word of 64 bits takes 2^30 adds safely.
  static constexpr int64_t kAddsBeforeCarry = int64_t{1} << 30;

  void PutSpecial(double value, int sign) {
    (std::isnan(value) ? nans_ : value > 0 ? positiveInfinities_ : negativeInfinities_) += sign;
  }

  void Put(const Term& value, int sign) {
    if (value.special_) return PutSpecial(value.value_, sign);
    if (value.mantissa_ == 0) return;
    // The 53-bit mantissa moved to its place within three digits.
    const auto place = static_cast<unsigned>(value.place_);
    const unsigned shift = place % 32;
    const uint64_t low = (value.mantissa_ & kDigitMask) << shift;
    const uint64_t high = ((value.mantissa_ >> 32) << shift) + (low >> 32);
    const int first = static_cast<int>(place / 32);
    Reach(first, first + 2);
    const int64_t direction = value.negative_ ? -sign : sign;
    int64_t* at = &digits_[static_cast<size_t>(first - first_)];
    at[0] += direction * static_cast<int64_t>(low & kDigitMask);
    at[1] += direction * static_cast<int64_t>(high & kDigitMask);
    at[2] += direction * static_cast<int64_t>(high >> 32);
    if (++adds_ >= kAddsBeforeCarry) Normalise();
  }

  // The 106-bit product of two mantissas as its low 64 bits and the rest.
  static void Multiply(uint64_t x, uint64_t y, uint64_t& low, uint64_t& high) {
#if defined(__SIZEOF_INT128__)
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(x) * y;
    low = static_cast<uint64_t>(product);
    high = static_cast<uint64_t>(product >> 64);
#else
    const uint64_t x0 = x & kDigitMask, x1 = x >> 32;
    const uint64_t y0 = y & kDigitMask, y1 = y >> 32;
    const uint64_t lowest = x0 * y0;
    const uint64_t middle = x0 * y1 + x1 * y0 + (lowest >> 32);
    low = (lowest & kDigitMask) | (middle << 32);
    high = x1 * y1 + (middle >> 32);
#endif
  }

  void PutProduct(const Term& x, const Term& y, int sign) {
    if (x.special_ || y.special_) return PutSpecial(x.value_ * y.value_, sign);
    if (x.mantissa_ == 0 || y.mantissa_ == 0) return;
    uint64_t low = 0, high = 0;  // high < 2^42
    Multiply(x.mantissa_, y.mantissa_, low, high);
    // a * b = product * 2^(place - 1074): below the unit, the bits are cut.
    int place = x.place_ + y.place_ - kUnitExponent;
    if (place < 0) {
      const int cut = -place;
      if (cut >= 128) return;
      low = cut >= 64 ? high >> (cut - 64) : (low >> cut) | (high << (64 - cut));
      high = cut >= 64 ? 0 : high >> cut;
      place = 0;
      if (low == 0 && high == 0) return;
    }
    // The product moved to its place within five digits: three words of up to 64 bits.
    const unsigned shift = static_cast<unsigned>(place) % 32;
    const uint64_t word0 = low << shift;
    const uint64_t word1 = (high << shift) | ((low >> 1) >> (63 - shift));
    const uint64_t word2 = (high >> 1) >> (63 - shift);
    const int first = static_cast<int>(static_cast<unsigned>(place) / 32);
    Reach(first, first + 4);
    // Added or taken away without a branch: (d ^ flip) - flip is d or -d.
    const int64_t flip = (x.negative_ != y.negative_) == (sign > 0) ? -1 : 0;
    int64_t* at = &digits_[static_cast<size_t>(first - first_)];
    at[0] += (static_cast<int64_t>(word0 & kDigitMask) ^ flip) - flip;
    at[1] += (static_cast<int64_t>(word0 >> 32) ^ flip) - flip;
    at[2] += (static_cast<int64_t>(word1 & kDigitMask) ^ flip) - flip;
    at[3] += (static_cast<int64_t>(word1 >> 32) ^ flip) - flip;
    at[4] += (static_cast<int64_t>(word2) ^ flip) - flip;
    if (++adds_ >= kAddsBeforeCarry) Normalise();
  }

  void Combine(const ExactSum& other, int sign) {
    positiveInfinities_ += sign * other.positiveInfinities_;
    negativeInfinities_ += sign * other.negativeInfinities_;
    nans_ += sign * other.nans_;
    if (other.digits_.empty()) return;
    Reach(other.first_, other.first_ + static_cast<int>(other.digits_.size()) - 1);
    for (size_t i = 0; i < other.digits_.size(); ++i) {
      digits_[static_cast<size_t>(other.first_ - first_) + i] += sign * other.digits_[i];
    }
    adds_ += other.adds_ + 1;
    if (adds_ >= kAddsBeforeCarry) Normalise();
  }

  // Makes digits first..last exist. It grows by a few digits more than asked at that end: the
  // values of a series mostly lie within a few digits of each other, so it seldom grows again.
  void Reach(int first, int last) {
    if (digits_.empty()) {
      first_ = first - kSpareDigits;
      digits_.assign(static_cast<size_t>(last - first_ + 1 + kSpareDigits), 0);
      return;
    }
    if (first < first_) {
      const int grown = first - kSpareDigits;
      digits_.insert(digits_.begin(), static_cast<size_t>(first_ - grown), 0);
      first_ = grown;
    }
    const int end = first_ + static_cast<int>(digits_.size());
    if (last >= end) {
      digits_.resize(digits_.size() + static_cast<size_t>(last - end + 1 + kSpareDigits), 0);
    }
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
    char little[8];
    auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < bytes; ++i, bits >>= 8) little[i] = static_cast<char>(bits & 0xFF);
    out.append(little, static_cast<size_t>(bytes));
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

}  // namespace telemetry
