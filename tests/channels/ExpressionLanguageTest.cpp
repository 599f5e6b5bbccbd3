/*
 * Exercises the channel expression language by evaluating single-channel sets over five fixed
 * real-time records, and by checking definitions against a set without adding them. ValueAt wraps
 * an expression so that it reads a field, runs ChannelValues over records 1 to 5 and returns one
 * record's value; NaN stands for "no value". The cases cover precedence, operators, functions,
 * delta and rate over the record before, how a missing value spreads, each fault's column and
 * text, and which log a channel belongs to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "RealtimeRows.h"
#include "channels/ChannelSet.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"

using channels::ChannelDefinition;
using channels::ChannelFault;
using channels::ChannelSet;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// acos(-1) gives pi, the sum expected from asin(1) + acos(1) + atan(1) + atan2(1, 1) = pi/2 + 0 +
// pi/4 + pi/4.
const double kPi = std::acos(-1.0);

// Five records: an empty PanelVoltX in record 3, a division by zero in record 2 (PanelCurrentX
// is 0), records 2 and 3 at the same time, record 4 at no readable time.
const telemetry::TelemetryStore& FiveRecords() {
  // The store is built only on the first call, by the lambda invoked at once, and every later call
  // reuses it. The rows fill slots 1 to 5 in the given order.
  static const std::unique_ptr<telemetry::TelemetryStore> store = [] {
    auto filled = std::make_unique<telemetry::TelemetryStore>(100);
    // Each row gives the time, then the PanelVoltX text, then the PanelCurrentX text.
    FillRows(*filled, {{"2017-03-02 12:00:00", "10", "4"},
                       {"2017-03-02 12:00:02", "13", "0"},
                       {"2017-03-02 12:00:02", "", "-3"},
                       {"no time", "7.5", "5"},
                       {"2017-03-02 12:00:10", "1", "2"}});
    return filled;
  }();
  return *store;
}

// The channel's value at a record. Expressions of constants read a field that is always 0, as
// every channel reads a log.
double ValueAt(const std::string& expression, int slot) {
  // A fresh set per call, so every expression is the only channel, named C, at index 0.
  ChannelSet set;
  const std::vector<ChannelFault> faults =
      set.Add({"C", "", "(" + expression + ") + 0 * BattVolt0"});
  // A refused expression fails the case and yields 0, so the value checks below do not run on it.
  if (!faults.empty()) {
    ADD_FAILURE() << expression << ": " << faults.front().what;
    return 0;
  }
  channels::ChannelValues values(set);
  // Evaluates the real-time records 1 to 5. Of(0) is the first channel's values indexed from 0, so
  // record k is read at k - 1.
  values.Update(channels::StoreInputs(FiveRecords()), telemetry::LogKind::Realtime, 1, 5);
  return values.Of(0)[static_cast<size_t>(slot - 1)];
}

}  // namespace

TEST(ExpressionLanguage, Values) {
  const struct {
    const char* expression;
    int slot;
    double expected;
  } cases[] = {
      // arithmetic, precedence, powers
      {"1 + 2 * 3", 1, 7},
      {"(1 + 2) * 3", 1, 9},
      {"7 / 2 - 1", 1, 2.5},
      {"-2 ^ 2", 1, -4},
      {"2 ^ 3 ^ 2", 1, 512},
      {"1.5e3 + .5", 1, 1500.5},
      {"1 / 0", 1, kNaN},
      {"0 / 0", 1, kNaN},
      {"1 / (1 / 0)", 1, kNaN},
      // comparisons and logic
      {"(1 < 2) + (2 <= 2) * 10 + (3 > 4) * 100 + (2 >= 3) * 1000", 1, 11},
      {"(2 == 2) + (2 != 2) * 10", 1, 1},
      {"(1 and 0) + (1 or 0) * 10 + (not 0) * 100", 1, 110},
      {"not 1 < 0", 1, 1},
      {"not 0 and 0", 1, 0},
      {"if(1, 5, 6) + if(0, 5, 6) * 10", 1, 65},
      // functions
      {"min(3, 1, 2) + max(3, 1, 2) * 10", 1, 31},
      {"abs(-4) + sqrt(16)", 1, 8},
      {"sqrt(-1)", 1, kNaN},
      {"exp(0) + log(exp(2)) + log10(1000)", 1, 6},
      {"log(0)", 1, kNaN},
      {"sin(pi / 2) + cos(0) + tan(0)", 1, 2},
      {"asin(1) + acos(1) + atan(1) + atan2(1, 1)", 1, kPi},
      {"asin(2)", 1, kNaN},
      {"bit(5, 0) + bit(5, 1) * 10 + bit(5.9, 2) * 100 + bit(-1, 63) * 1000", 1, 1101},
      {"bit(5, 64)", 1, kNaN},
      {"bit(5, 0.5)", 1, kNaN},
      {"bit(1e300, 0)", 1, kNaN},
      {"bits(240, 4, 4) + bits(240, 0, 4) * 100 + bits(-1, 0, 64) * 0", 1, 15},
      {"bits(5, 0, 0)", 1, kNaN},
      {"bits(1, 63, 2)", 1, kNaN},
      {"poly(2, 1, 3, 5)", 1, 27},
      {"poly(2, 7)", 1, 7},
      // fields, quoted names, no value where there is none
      {"PanelVoltX * PanelCurrentX / 1000", 1, 0.04},
      {"[PanelVoltX] + \"PanelCurrentX\" + [ PanelVoltX ]", 1, 24},
      {"PanelVoltX / PanelCurrentX", 2, kNaN},
      {"PanelVoltX + 1", 3, kNaN},
      {"PanelVoltX > 1", 3, kNaN},
      {"not PanelVoltX", 3, kNaN},
      {"PanelVoltX > 1 or 1", 3, kNaN},
      {"if(PanelVoltX > 1, 1, 0)", 3, kNaN},
      {"if(PanelVoltX > 11, 1, 2)", 2, 1},
      {"min(PanelVoltX, 1)", 3, kNaN},
      {"bit(PanelVoltX, 0)", 3, kNaN},
      // the record before
      {"delta(PanelVoltX)", 1, kNaN},
      {"delta(PanelVoltX)", 2, 3},
      {"delta(PanelVoltX)", 3, kNaN},
      {"delta(PanelVoltX)", 4, kNaN},
      {"delta(PanelVoltX)", 5, -6.5},
      {"rate(PanelVoltX)", 2, 1.5},
      {"rate(PanelCurrentX)", 2, -2},
      {"rate(PanelCurrentX)", 3, kNaN},  // the same time
      {"rate(PanelCurrentX)", 5, kNaN},  // no time before
      {"delta(delta(PanelCurrentX))", 3, 1},
      {"delta(2 * delta(PanelCurrentX)) + delta(PanelVoltX)", 2, kNaN},
      {"delta(2 * delta(PanelCurrentX))", 3, 2},
      {"delta(PanelCurrentX) + delta(PanelVoltX)", 2, -1},
      {"if(PanelCurrentX > 0, delta(PanelCurrentX), 0)", 5, -3},
      {"delta(poly(PanelCurrentX, 0, 0, 1))", 4, 16},
  };
  // Worked values from FiveRecords: delta(PanelVoltX) at record 2 is 13 - 10 = 3. rate divides
  // that by the 2 s between the records, giving 1.5, and rate(PanelCurrentX) there is (0 - 4) / 2
  // = -2. At record 5 delta is 1 - 7.5 = -6.5, because record 4 has values even without a time.
  // delta(poly(PanelCurrentX, 0, 0, 1)) at record 4 is 25 - 9 = 16.
  for (const auto& c : cases) {
    const double value = ValueAt(c.expression, c.slot);
    // NaN never equals itself, so an expected "no value" is checked with isnan.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(value)) << c.expression << " at " << c.slot << " gives " << value;
    } else {
      // EXPECT_DOUBLE_EQ allows a few units of rounding, as in 10 * 4 / 1000 giving 0.04.
      EXPECT_DOUBLE_EQ(value, c.expected) << c.expression << " at " << c.slot;
    }
  }
}

// "and" binds tighter than "or", as in C and Python: a or b and c is a or (b and c).
TEST(ExpressionLanguage, AndBindsTighterThanOr) {
  // All eight 0/1 combinations for each form, compared with the same C++ logic turned into 1 or 0.
  for (const int a : {0, 1}) {
    for (const int b : {0, 1}) {
      for (const int c : {0, 1}) {
        const std::string values[] = {std::to_string(a), std::to_string(b), std::to_string(c)};
        const std::string orAnd = values[0] + " or " + values[1] + " and " + values[2];
        const std::string andOr = values[0] + " and " + values[1] + " or " + values[2];
        EXPECT_EQ(ValueAt(orAnd, 1), (a || (b && c)) ? 1 : 0) << orAnd;
        EXPECT_EQ(ValueAt(andOr, 1), ((a && b) || c) ? 1 : 0) << andOr;
      }
    }
  }
}

// An empty field (record 3's PanelVoltX) gives no value through every operator and function,
// whatever stands on the other side: no comparison, no power of 0, no constant term of poly
// turns it into a number.
TEST(ExpressionLanguage, NoValueGoesThroughEveryOperatorAndFunction) {
  std::vector<std::string> expressions;
  // Each binary operator with PanelVoltX on the left and on the right, against both 0 and 1: 13
  // operators, 2 constants, 2 sides, 52 expressions.
  for (const char* op : {"+", "-", "*", "/", "^", "<", "<=", ">", ">=", "==", "!=", "and", "or"}) {
    for (const char* other : {"0", "1"}) {
      expressions.push_back(std::string("PanelVoltX ") + op + " " + other);
      expressions.push_back(std::string(other) + " " + op + " PanelVoltX");
    }
  }
  // clang-format off
  const char* const calls[] = {
      "-X", "+X", "not X",
      "abs(X)", "sqrt(X)", "exp(X)", "log(X)", "log10(X)", "sin(X)", "cos(X)", "tan(X)",
      "asin(X)", "acos(X)", "atan(X)", "atan2(X, 1)", "atan2(1, X)",
      "min(X, 1)", "min(1, X)", "max(X, 1)", "max(1, X)", "if(X, 1, 1)", "if(1, X, 1)",
      "bit(X, 0)", "bit(1, X)", "bits(X, 0, 1)", "bits(1, X, 1)", "bits(1, 0, X)",
      "poly(X, 1)", "poly(X, 0, 1)", "poly(1, X)", "poly(1, 1, X)",
      "delta(X)", "rate(X)"};
  // clang-format on
  for (const char* call : calls) {
    std::string expression = call;
    // find('X') replaces only the first upper-case X, and each call text holds exactly one;
    // lower-case x as in "max" and "exp" is left alone.
    expression.replace(expression.find('X'), 1, "PanelVoltX");
    expressions.push_back(expression);
  }
  for (const std::string& expression : expressions) {
    // Record 3 is the record whose PanelVoltX is empty.
    const double value = ValueAt(expression, 3);
    EXPECT_TRUE(std::isnan(value)) << expression << " gives " << value;
  }
  // The branch if() does not choose may lack a value.
  EXPECT_EQ(ValueAt("if(0, PanelVoltX, 2)", 3), 2);
}

TEST(ExpressionLanguage, FaultsWithTheirColumn) {
  const struct {
    const char* expression;
    int column;  // 0: the fault has no place
    const char* says;
  } cases[] = {
      {"", 0, "empty"},
      {"1 + 2", 0, "reads no field"},
      {"PanelVoltX +", 13, "ends too early"},
      {"PanelVoltX * (PanelCurrentX", 28, "is not closed"},
      {"PanelVoltX $ 2", 12, "unexpected \"$"},
      {"PanelVoltX 2", 12, "unexpected number \"2\""},
      {"PanelVoltX = 3", 12, "unexpected \"="},
      {"[PanelVoltX] * 2 ) + 1", 18, "unexpected \")\""},
      {"\"Tempé\" + PanelVoltX $", 22, "unexpected \"$"},
      {"Foo + PanelVoltX + [Bar Baz]", 1, "unknown names Foo, [Bar Baz]"},
      {"[WOD:Nope] + 1", 1, "unknown name [WOD:Nope]"},
      {"system(1) + PanelVoltX", 1, "unknown name system"},
      {"\"/etc/passwd\" + PanelVoltX", 1, "unknown name \"/etc/passwd\""},
      {"PanelVoltX + [WOD:Battery Temp]", 14,
       "[WOD:Battery Temp] is of the WOD log and PanelVoltX of the real-time log"},
      {"PanelVoltX > 1 ? 1 : 0", 16, "if(condition, then, else)"},
      {"WOD:Battery", 4, "quotes or brackets"},
      {"2 * [PanelVoltX", 5, "no closing ]"},
      {"2 * \"PanelVoltX", 5, "no closing \""},
      {"[] + PanelVoltX", 1, "an empty name"},
      {"PanelVoltX, 2", 11, "one expression only"},
      {"1 + poly(PanelVoltX)", 5, "poly(x, c0, c1, ...)"},
      {"sin(PanelVoltX, 2)", 18, "too many arguments for \"sin\""},
      {"atan2(PanelVoltX)", 17, "too few arguments for \"atan2\""},
      {"Payload + 1", 1, "Payload has no value"},
      {"C + PanelVoltX", 1, "does not use itself"},
      {"PanelVoltX +\t1", 13, "control character"},
      {"PanelVoltX * 1e999", 14, "the number 1e999 is too large"},
      {"PanelVoltX + 2.5E+400 - 1", 14, "the number 2.5E+400 is too large"},
  };
  ChannelSet set;
  // "Tempé" is made a known name so that the quoted-name case fails only at "$". The "$" falls at
  // column 22 because é counts as one column: the quote, Tempé, the closing quote, " + ",
  // PanelVoltX and a space take 21 columns.
  ASSERT_TRUE(set.Add({"Tempé", "", "PanelVoltX * 2"}).empty());  // columns count characters
  for (const auto& c : cases) {
    // Check judges a definition named C without adding it, so each case runs against the same set;
    // since C is not in the set, "C + PanelVoltX" is reported as a channel using itself.
    const channels::ChannelCheck check = set.Check({"C", "", c.expression});
    // Each case must give exactly one fault, and it must belong to the expression part.
    ASSERT_EQ(check.faults.size(), 1u) << c.expression;
    const ChannelFault& fault = check.faults.front();
    EXPECT_EQ(fault.part, ChannelFault::Part::Expression) << c.expression;
    EXPECT_EQ(fault.column, c.column) << c.expression << ": " << fault.what;
    EXPECT_NE(fault.what.find(c.says), std::string::npos) << c.expression << ": " << fault.what;
  }
}

TEST(ExpressionLanguage, NamesAndLogs) {
  ChannelSet set;
  ASSERT_TRUE(set.Add({"BatteryHot", "", "\"WOD:Battery Temp\" > 30"}).empty());
  ASSERT_TRUE(set.Add({"Power X", "mW", "PanelVoltX * PanelCurrentX / 1000"}).empty());
  // Reading the quoted WOD field puts BatteryHot on the WOD log.
  EXPECT_EQ(set.Channels()[0].log, telemetry::LogKind::Wod);

  const struct {
    ChannelDefinition definition;
    std::optional<ChannelFault::Part> part;
    const char* says;
    telemetry::LogKind log;
  } cases[] = {
      {{"Hot twice", "", "BatteryHot * 2"}, {}, "", telemetry::LogKind::Wod},
      {{"Field", "", "[HRD:Magnetometer +X] ^ 2"}, {}, "", telemetry::LogKind::Hrd},
      {{"P", "W", "[Power X] / 1000"}, {}, "", telemetry::LogKind::Realtime},
      {{"Mixed", "", "BatteryHot + [Power X]"},
       ChannelFault::Part::Expression,
       "[Power X] is of the real-time log and BatteryHot of the WOD log",
       {}},
      {{"", "", "PanelVoltX"}, ChannelFault::Part::Name, "needs a name", {}},
      {{" P", "", "PanelVoltX"}, ChannelFault::Part::Name, "blank", {}},
      {{"A,B", "", "PanelVoltX"}, ChannelFault::Part::Name, "holds none of", {}},
      {{"WOD:X", "", "PanelVoltX"}, ChannelFault::Part::Name, "holds none of", {}},
      {{"PanelVoltY", "", "PanelVoltX"}, ChannelFault::Part::Name, "is a field's name", {}},
      {{"delta", "", "PanelVoltX"}, ChannelFault::Part::Name, "word of the expressions", {}},
      {{"Power X", "", "PanelVoltX"}, ChannelFault::Part::Name, "defined already", {}},
      {{"P", "m\nW", "PanelVoltX"}, ChannelFault::Part::Unit, "control character", {}},
  };
  for (const auto& c : cases) {
    // A sound definition takes its log from what it reads, including through other channels: "Hot
    // twice" is on the WOD log because it uses BatteryHot.
    const channels::ChannelCheck check = set.Check(c.definition);
    if (!c.part) {
      EXPECT_TRUE(check.Sound()) << c.definition.name << ": " << check.faults.front().what;
      EXPECT_EQ(check.log, c.log) << c.definition.name;
      continue;
    }
    ASSERT_EQ(check.faults.size(), 1u) << c.definition.name;
    EXPECT_EQ(check.faults.front().part, *c.part) << c.definition.name;
    EXPECT_NE(check.faults.front().what.find(c.says), std::string::npos)
        << check.faults.front().what;
  }
  // A refused definition is not added.
  EXPECT_FALSE(set.Add({"Mixed", "", "BatteryHot + [Power X]"}).empty());
  EXPECT_EQ(set.Size(), 2u);

  // A form checks its fields together: each says what is wrong with it.
  const channels::ChannelCheck both = set.Check({"", "m\tW", "PanelVoltX +"});
  ASSERT_EQ(both.faults.size(), 3u);
  EXPECT_EQ(both.faults[0].part, ChannelFault::Part::Name);
  EXPECT_EQ(both.faults[1].part, ChannelFault::Part::Unit);
  EXPECT_EQ(both.faults[2].part, ChannelFault::Part::Expression);
  EXPECT_EQ(both.faults[2].column, 13);
}
