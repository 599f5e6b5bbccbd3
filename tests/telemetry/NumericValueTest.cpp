/*
 * Tests the number reader used for log values. It takes the leading number, skips spaces, tabs and
 * newlines even between digits, and gives 0 for text with no number or a value a double can't
 * hold. The file also checks half-even rounding, the plain 15-digit label format, and exact
 * agreement with strtod over many random texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

#include "telemetry/NumericValue.h"

using telemetry::FormatLabelNumber;
using telemetry::NumericValue;
using telemetry::RoundHalfEven;

TEST(NumericValue, ReadsTheLeadingNumber) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"", 0},       {"17", 17},     {"-3.25", -3.25},  {"+5", 5},          {".5", 0.5},
      {"5.", 5},     {"1.2.3", 1.2}, {"1 2 3", 123},    {" \t-\n4 2", -42}, {"12abc", 12},
      {"abc12", 0},  {"1e3", 1000},  {"2.5E-1x", 0.25}, {"1e", 1},          {"1e+", 1},
      {"7,5", 7},    {"-", 0},       {".", 0},          {"-.e5", 0},        {"1e400", 0},
      {"1e-400", 0}, {"inf", 0},     {"nan", 0},        {"0x1A", 0},        {"\r5", 0},
      {"00012", 12},
  };
  // Worked cases: "1 2 3" reads 123 because the spaces are skipped, and "1e" and "1e+" stop before
  // the incomplete exponent and read 1. "7,5" stops at the comma, while a leading "\r" is not
  // skipped and gives 0.
  for (const auto& c : cases) {
    EXPECT_EQ(NumericValue(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(NumericValue, IsFiniteOnHugeDigitRuns) {
  const std::string digits(400, '9');
  EXPECT_EQ(NumericValue(digits), 0.0);  // beyond a double: 0, never infinity
  // A fraction of 400 nines is within a double's range and rounds to exactly 1.
  EXPECT_DOUBLE_EQ(NumericValue("0." + digits), 1.0);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const double cases[][2] = {{0.5, 0},   {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2},
                             {-2.5, -2}, {2.4, 2}, {2.6, 3}, {7, 7},   {1.02, 1}, {1.5 + 1e-12, 2}};
  // 2.5 goes to 2 and 3.5 to 4. 1.5 + 1e-12 lies above the half, so it rounds up under any rule.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c[0]), c[1]) << c[0];
}

TEST(FormatLabelNumber, WritesFifteenSignificantDigitsInPlainDecimal) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{4711, "4711"},
               {-3, "-3"},
               {12.5, "12.5"},
               {0.1 + 0.2, "0.3"},
               {-0.0, "0"},
               {1e-5, "0.00001"},
               {-0.000123456, "-0.000123456"},
               {1.0 / 3.0, "0.333333333333333"},
               {1.5e20, "150000000000000000000"},
               {123456789012345678.0, "123456789012346000"},
               {100000, "100000"},
               {99999.99999999999, "100000"}};
  // 123456789012345678 keeps fifteen digits, 123456789012346, padded with zeros. 99999.99999999999
  // rounds at the fifteenth digit to 100000, and negative zero prints "0".
  for (const auto& c : cases) EXPECT_EQ(FormatLabelNumber(c.value), c.text) << c.value;
}

TEST(NumericValue, AgreesWithACorrectlyRoundedConverterOnManyNumbers) {
  // The fast exact route must give the same double as a full decimal conversion.
  std::mt19937_64 random(12345);
  // Magnitudes run from 10^-12 to 10^12 with a random sign. Each is written fixed with 0 to 7
  // decimals, with 17 significant digits, or in exponent form. The fixed seed makes every run test
  // the same texts.
  std::uniform_real_distribution<double> magnitude(-12, 12);
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    const double value = std::pow(10.0, magnitude(random)) * (random() % 2 ? 1 : -1);
    const int style = static_cast<int>(random() % 3);
    if (style == 0) std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 8), value);
    if (style == 1) std::snprintf(text, sizeof text, "%.17g", value);
    if (style == 2) std::snprintf(text, sizeof text, "%.6e", value);
    // ASSERT stops at the first mismatch instead of reporting thousands of them.
    ASSERT_EQ(NumericValue(text), std::strtod(text, nullptr)) << text;
  }
}
