/*
 * Sets up the expression language on a muParser parser. muParser's own operators, functions and
 * constants are replaced with versions that give NaN when a value cannot be computed, and bit
 * extraction, if, min, max and pi are added. DefineLanguage is applied to each parser handed to it
 * and to a single static parser from LanguageOnly. IsLanguageWord consults that static parser so
 * Substitution can tell the language's words from names. SiteKindOf maps delta, rate and poly to
 * their kinds; their functions are defined per use, not here.
 */
#include "Language.h"

#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace channels::detail {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool AnyNaN(double a, double b) { return std::isnan(a) || std::isnan(b); }
// Comparisons and logic give 1 for true and 0 for false.
double Truth(bool value) { return value ? 1.0 : 0.0; }

struct BinaryOperator {
  const char* name;
  mu::fun_type2 function;
  int precedence;
  // Operators group to the left unless stated; "^" groups to the right, so 2^3^2 is 2^9 = 512.
  mu::EOprtAssociativity associativity = mu::oaLEFT;
};

// muParser's own operators are switched off: these give NaN where theirs give infinity (x / 0)
// or a truth value for a NaN (NaN < 1), and there is no assignment among them.
const BinaryOperator kOperators[] = {
    {"+", [](double a, double b) { return a + b; }, mu::prADD_SUB},
    {"-", [](double a, double b) { return a - b; }, mu::prADD_SUB},
    {"*", [](double a, double b) { return a * b; }, mu::prMUL_DIV},
    {"/", [](double a, double b) { return b == 0 ? kNaN : a / b; }, mu::prMUL_DIV},
    // pow gives 1 for NaN^0 and 1^NaN: a power of no value has none.
    {"^", [](double a, double b) { return AnyNaN(a, b) ? kNaN : std::pow(a, b); }, mu::prPOW,
     mu::oaRIGHT},
    {"<", [](double a, double b) { return AnyNaN(a, b) ? kNaN : Truth(a < b); }, mu::prCMP},
    {"<=", [](double a, double b) { return AnyNaN(a, b) ? kNaN : Truth(a <= b); }, mu::prCMP},
    {">", [](double a, double b) { return AnyNaN(a, b) ? kNaN : Truth(a > b); }, mu::prCMP},
    {">=", [](double a, double b) { return AnyNaN(a, b) ? kNaN : Truth(a >= b); }, mu::prCMP},
    {"==", [](double a, double b) { return AnyNaN(a, b) ? kNaN : Truth(a == b); }, mu::prCMP},
    {"!=", [](double a, double b) { return AnyNaN(a, b) ? kNaN : Truth(a != b); }, mu::prCMP},
    {"and", [](double a, double b) { return AnyNaN(a, b) ? kNaN : Truth(a != 0 && b != 0); },
     mu::prLAND},
    {"or", [](double a, double b) { return AnyNaN(a, b) ? kNaN : Truth(a != 0 || b != 0); },
     mu::prLOR},
};

// Each of these passes its argument to the standard library as it is, so log(0) is minus infinity
// and sqrt(-1) is NaN here.
struct Function1 {
  const char* name;
  mu::fun_type1 function;
};
const Function1 kFunctions1[] = {
    {"abs", [](double x) { return std::fabs(x); }},
    {"sqrt", [](double x) { return std::sqrt(x); }},
    {"exp", [](double x) { return std::exp(x); }},
    {"log", [](double x) { return std::log(x); }},
    {"log10", [](double x) { return std::log10(x); }},
    {"sin", [](double x) { return std::sin(x); }},
    {"cos", [](double x) { return std::cos(x); }},
    {"tan", [](double x) { return std::tan(x); }},
    {"asin", [](double x) { return std::asin(x); }},
    {"acos", [](double x) { return std::acos(x); }},
    {"atan", [](double x) { return std::atan(x); }},
};

// The integer part of a value as a 64-bit two's complement word.
std::optional<uint64_t> IntegerBits(double x) {
  // The value is cut toward zero; 2^63 and beyond fail the check, and so does NaN, since a
  // comparison with NaN is false.
  const double whole = std::trunc(x);
  if (!(std::fabs(whole) < 9223372036854775808.0)) return std::nullopt;  // also NaN
  // A negative value keeps its two's complement bits: -1 has all 64 bits set.
  return static_cast<uint64_t>(static_cast<int64_t>(whole));
}

// A bit position or count: a whole number within [low, high].
std::optional<unsigned> WholeIn(double x, int low, int high) {
  // The negated comparison also refuses NaN; a fraction such as 2.5 is refused by the trunc test.
  if (!(x >= low && x <= high) || std::trunc(x) != x) return std::nullopt;
  return static_cast<unsigned>(x);
}

// bit(5, 0) is 1, bit(5, 1) is 0, and bit(-1, 63) is 1.
double Bit(double x, double n) {
  const std::optional<uint64_t> bits = IntegerBits(x);
  const std::optional<unsigned> position = WholeIn(n, 0, 63);
  if (!bits || !position) return kNaN;
  return static_cast<double>((*bits >> *position) & 1u);
}

double Bits(double x, double first, double count) {
  const std::optional<uint64_t> bits = IntegerBits(x);
  const std::optional<unsigned> from = WholeIn(first, 0, 63);
  if (!bits || !from) return kNaN;
  // The width may not run past bit 63: from 60 allows a count of at most 4.
  const std::optional<unsigned> width = WholeIn(count, 1, 64 - static_cast<int>(*from));
  if (!width) return kNaN;
  // A width of 64 gets its mask directly, because shifting a 64-bit value by 64 is undefined. For
  // example, bits(240, 4, 4) is 15.
  const uint64_t mask = *width == 64 ? ~uint64_t{0} : (uint64_t{1} << *width) - 1;
  return static_cast<double>((*bits >> *from) & mask);
}

// Only the condition can make the result NaN; a NaN in the branch not chosen does not matter.
double If(double condition, double then, double otherwise) {
  if (std::isnan(condition)) return kNaN;
  return condition != 0 ? then : otherwise;
}

template <typename Pick>
double Extreme(const double* values, int count, Pick pick) {
  // values[0] is read before the loop, so count must be at least 1; a NaN anywhere makes the
  // result NaN.
  double result = values[0];
  for (int i = 0; i < count; ++i) {
    if (std::isnan(values[i])) return kNaN;
    result = pick(result, values[i]);
  }
  return result;
}

double Min(const double* values, int count) {
  return Extreme(values, count, [](double a, double b) { return std::min(a, b); });
}
double Max(const double* values, int count) {
  return Extreme(values, count, [](double a, double b) { return std::max(a, b); });
}

constexpr struct {
  std::string_view word;
  SiteKind kind;
} kSiteFunctions[] = {
    {"delta", SiteKind::Delta}, {"rate", SiteKind::Rate}, {"poly", SiteKind::Poly}};

// Built on the first call and kept for the program's life; it answers IsLanguageWord queries only.
const mu::Parser& LanguageOnly() {
  static const mu::Parser parser = [] {
    mu::Parser defined;
    DefineLanguage(defined);
    return defined;
  }();
  return parser;
}

}  // namespace

std::optional<SiteKind> SiteKindOf(std::string_view word) {
  for (const auto& site : kSiteFunctions) {
    if (site.word == word) return site.kind;
  }
  return std::nullopt;
}

bool IsLanguageWord(std::string_view word) {
  // "not" is an infix operator and the site words are not defined on this parser, so both are
  // named here explicitly.
  if (word == "not" || SiteKindOf(word)) return true;
  const bool isOperator = std::any_of(std::begin(kOperators), std::end(kOperators),
                                      [word](const BinaryOperator& op) { return word == op.name; });
  const std::string name(word);
  // For example, "sin" is found among the functions and "pi" among the constants.
  return isOperator || LanguageOnly().GetFunDef().count(name) > 0 ||
         LanguageOnly().GetConst().count(name) > 0;
}

void DefineLanguage(mu::Parser& parser) {
  // With built-ins off and every table cleared, only the definitions below remain.
  parser.EnableBuiltInOprt(false);
  parser.ClearFun();
  parser.ClearConst();
  parser.ClearOprt();
  parser.ClearInfixOprt();
  parser.ClearPostfixOprt();
  // Letters are allowed as operator characters so that "and", "or" and "not" can be operators.
  parser.DefineOprtChars("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-*^/<>=!");
  parser.DefineInfixOprtChars("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-");
  for (const BinaryOperator& op : kOperators) {
    parser.DefineOprt(op.name, op.function, static_cast<unsigned>(op.precedence), op.associativity,
                      true);
  }
  parser.DefineInfixOprt("-", [](double x) { return -x; });
  parser.DefineInfixOprt("+", [](double x) { return x; });
  // Below comparisons and above "and": not x < 3 is not (x < 3), not a and b is (not a) and b.
  parser.DefineInfixOprt(
      "not", [](double x) { return std::isnan(x) ? kNaN : Truth(x == 0); }, mu::prLOGIC);
  for (const Function1& f : kFunctions1) parser.DefineFun(f.name, f.function);
  parser.DefineFun(
      "atan2", +[](double y, double x) { return std::atan2(y, x); });
  // Min and Max take any number of arguments, as a pointer and a count.
  parser.DefineFun("min", Min);
  parser.DefineFun("max", Max);
  parser.DefineFun("if", If);
  parser.DefineFun("bit", Bit);
  parser.DefineFun("bits", Bits);
  parser.DefineConst("pi", 3.14159265358979323846);
}

}  // namespace channels::detail
