#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelDefinition.h"
#include "channels/ChannelSet.h"

namespace channels {

// Where a definition stands in its file.
struct DefinitionPlace {
  int sectionLine = 0;       // the "[name]" line
  int expressionLine = 0;    // the "expr = ..." line
  int expressionColumn = 0;  // where the expression begins in that line, from 1
};

// The definitions a channels file holds, and the lines left out.
struct ChannelsText {
  std::vector<ChannelDefinition> definitions;
  std::vector<DefinitionPlace> places;  // one per definition
  std::vector<ChannelFault> faults;
};

// Reads a channels file line by line: "[<name>]" starts a channel's section, then "unit = <unit>"
// and "expr = <expression>". Blank lines and lines starting with "#" or ";" are comments. A
// faulty line is noted and left out; every other line still counts.
class ChannelsParser {
 public:
  void Line(std::string_view line);
  ChannelsText Result() &&;

 private:
  void Fault(std::string what, int column = 0);
  void FinishSection();

  ChannelsText text_;
  int number_ = 0;
  bool inSection_ = false;     // a good section is open
  bool inBadSection_ = false;  // its keys are passed over quietly
  bool hasExpression_ = false;
  bool hasUnit_ = false;
  ChannelDefinition current_;
  DefinitionPlace place_;
};

// The text of a channels file that reads back as the same definitions.
std::string FormatChannelsFile(std::span<const ChannelDefinition> definitions);

// A channel set made of definitions in file order, with the faults of those left out (at their
// line and column): besides what ChannelSet::Check finds, a channel that uses a channel below it
// (itself through others, or one not yet defined) or one left out.
struct ChannelsLoad {
  ChannelSet set;
  std::vector<ChannelFault> faults;
  std::string error;  // the file could not be read at all
};
ChannelsLoad BuildChannelSet(const ChannelsText& text);
ChannelsLoad ReadChannelsFile(const std::string& path);

// "channels.ini line 7 column 20: ...", one line a fault, the file named by its last path
// component.
std::string DescribeFaults(const std::string& path, const std::vector<ChannelFault>& faults);

}  // namespace channels
