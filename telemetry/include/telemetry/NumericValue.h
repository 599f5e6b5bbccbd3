#pragma once

#include <string>
#include <string_view>

namespace telemetry {

// The number a text begins with, after dropping blanks, tabs and line feeds anywhere in it: sign,
// digits with at most one ".", optional exponent. 0 when the text begins with no number or the
// number does not fit a finite double. Never throws.
double NumericValue(std::string_view text);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// A double as a category label: 15 significant digits, no trailing zeros (4711, -3, 12.5).
std::string FormatLabelNumber(double value);

}  // namespace telemetry
