#pragma once

#include <optional>
#include <string_view>

namespace mu {
class Parser;
}

namespace channels::detail {

// Functions that keep state per use in an expression: each use gets a muParser function of its
// own (see ExpressionProgram).
enum class SiteKind { Delta, Rate, Poly };
std::optional<SiteKind> SiteKindOf(std::string_view word);

// The words of the expression language besides names: functions, constants, and/or/not.
bool IsLanguageWord(std::string_view word);

// Sets up a parser with the language's operators, functions and constants only. Every value
// that cannot be computed is NaN: a division by zero, a bit of no integer, and anything of a NaN
// (a comparison, logic, a power of 0, poly) but the branch if() does not choose. delta, rate and
// poly are defined per use by ExpressionProgram.
void DefineLanguage(mu::Parser& parser);

}  // namespace channels::detail
