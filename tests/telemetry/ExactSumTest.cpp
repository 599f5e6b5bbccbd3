// Exact sums: every order of the same values gives the same bytes and the exact value; products
// go in whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "telemetry/ExactSum.h"

namespace {

using telemetry::ExactSum;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

struct SumCase {
  const char* name;
  std::vector<double> values;
  double expected;  // NaN: the sum is NaN
};

const std::vector<SumCase> kCases = {
    {"Nothing", {}, 0},
    {"Decimals", {0.1, 0.2, 0.3, -0.6}, 0x1p-55},  // what the four doubles truly add to
    {"FarMagnitudesCancel", {1e300, 1, -1e300, 1e-300}, 1},
    {"Subnormals", {kTiny, kTiny, 3 * kTiny, -kTiny}, 4 * kTiny},
    {"TheWidestRange",
     {std::numeric_limits<double>::max(), kTiny, -std::numeric_limits<double>::max()},
     kTiny},
    {"NegativeTotal", {-3, 1.5, -0.25, 1e-20}, -1.75},
    {"InfinityRules", {kInf, 1, 2}, kInf},
    {"OppositeInfinitiesAreNaN", {kInf, -kInf, 5}, NAN},
    {"NaNRules", {1, NAN}, NAN},
};

std::string Bytes(const ExactSum& sum) {
  std::string bytes;
  sum.Encode(bytes);
  return bytes;
}

class ExactSums : public ::testing::TestWithParam<SumCase> {};

TEST_P(ExactSums, EveryOrderAndSplitGivesTheSameBytesAndTheExactValue) {
  std::vector<double> values = GetParam().values;
  ExactSum inOrder;
  for (double v : values) inOrder.Add(v);
  const double expected = GetParam().expected;
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(inOrder.Value()));
  } else {
    EXPECT_EQ(inOrder.Value(), expected);
  }
  std::mt19937 random(3);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(values.begin(), values.end(), random);
    // Split in two sums merged, written and read back, with a value taken out again.
    ExactSum first, second;
    const size_t split = values.empty() ? 0 : random() % (values.size() + 1);
    for (size_t i = 0; i < values.size(); ++i) (i < split ? first : second).Add(values[i]);
    first.Add(12345.678);
    std::string stored = Bytes(first);
    std::string_view reading = stored;
    ExactSum readBack;
    ASSERT_TRUE(readBack.Decode(reading));
    EXPECT_TRUE(reading.empty());
    readBack.Merge(second);
    readBack.Subtract(12345.678);
    EXPECT_EQ(Bytes(readBack), Bytes(inOrder));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactSums, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sum of many ordinary values: the same bytes in any order, against a long double sum.
TEST(ExactSum, AMillionTelemetryValuesInAnyOrder) {
  std::mt19937 random(7);
  std::vector<double> values;
  for (int i = 0; i < 1000000; ++i)
    values.push_back((static_cast<int>(random() % 600000) - 100000) / 100.0);
  ExactSum forward, backward;
  long double reference = 0;
  for (double v : values) {
    forward.Add(v);
    reference += v;
  }
  std::reverse(values.begin(), values.end());
  for (double v : values) backward.Add(v);
  EXPECT_EQ(Bytes(forward), Bytes(backward));
  EXPECT_NEAR(forward.Value(), static_cast<double>(reference), 1e-6);
}

// A product goes in whole: taking out its rounded double and the rounding error (which fma
// gives exactly) leaves nothing; one cut below 2^-1074 comes out as it went in.
TEST(ExactSum, ProductsGoInWhole) {
  const std::vector<std::pair<double, double>> pairs = {
      {0.1, 0.1},           {1488456000.25, -7588.8},        {-3.0, 1.0 / 3.0}, {1e300, 1e300},
      {0x1p-600, 0x1p-500}, {0x1.fffffffffffffp+1023, -2.5}, {kTiny, 0x1p+1000}};
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(testing::Message() << a << " * " << b);
    ExactSum sum;
    sum.AddProduct(a, b);
    const double rounded = a * b;
    if (std::isfinite(rounded)) {
      EXPECT_EQ(sum.Value(), rounded);
      sum.Subtract(rounded);
      sum.Subtract(std::fma(a, b, -rounded));
      EXPECT_EQ(Bytes(sum), Bytes(ExactSum()));
    }
    ExactSum cut;
    cut.AddProduct(a, b);
    cut.AddProduct(kTiny, 0.75);  // below the unit: cut to nothing
    cut.SubtractProduct(b, a);
    EXPECT_EQ(Bytes(cut), Bytes(ExactSum()));
  }
}

}  // namespace
