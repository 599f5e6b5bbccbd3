#pragma once

#include <string>

namespace channels {

// A computed channel as the user writes it: its name, its unit and the expression that makes its
// values from fields (and channels defined before it) of one log.
struct ChannelDefinition {
  std::string name;
  std::string unit;
  std::string expression;
  bool operator==(const ChannelDefinition&) const = default;
};

// Why a definition, or a line of a channels file, is left out.
struct ChannelFault {
  enum class Part { Name, Unit, Expression, Line };
  Part part = Part::Expression;
  int line = 0;    // the file's line, from 1; 0 for a definition that comes from no file
  int column = 0;  // from 1, in the file's line when line > 0, else in the expression; 0: none
  std::string what;
  bool operator==(const ChannelFault&) const = default;
};

}  // namespace channels
