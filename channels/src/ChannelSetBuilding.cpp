#include <algorithm>
#include <deque>

#include "ExpressionText.h"
#include "channels/ChannelsFile.h"
#include "telemetry/LineReader.h"

namespace channels {
namespace {

using detail::NameUse;

// The definitions of a file and the names each one uses, to tell a channel that uses itself
// through others from one that is only defined further down.
class DefinitionOrder {
 public:
  explicit DefinitionOrder(const std::vector<ChannelDefinition>& definitions)
      : definitions_(definitions), uses_(definitions.size()) {
    for (size_t i = 0; i < definitions.size(); ++i) {
      uses_[i] = detail::Substitute(definitions[i].expression).names;
    }
  }

  // Why definition i cannot come at its place, reading what is left out before it.
  std::optional<ChannelFault> FaultOf(size_t i, const std::vector<bool>& leftOut) const {
    for (const NameUse& use : uses_[i]) {
      const std::optional<size_t> j = IndexOf(use.name);
      if (!j || definitions_[*j].name == definitions_[i].name) continue;
      std::string what;
      if (*j < i && leftOut[*j]) {
        what = use.written + " is left out: see its fault";
      } else if (*j > i) {
        const std::vector<size_t> path = Path(*j, i);
        if (path.empty()) {
          what = use.written + " is defined below: a channel uses only the channels above it";
        } else {
          what = "a channel does not use itself: " + definitions_[i].name;
          for (const size_t k : path) what += " -> " + definitions_[k].name;
        }
      } else {
        continue;
      }
      return ChannelFault{ChannelFault::Part::Expression, 0,
                          detail::ColumnOf(definitions_[i].expression, use.offset), what};
    }
    return std::nullopt;
  }

 private:
  std::optional<size_t> IndexOf(std::string_view name) const {
    const auto it = std::find_if(definitions_.begin(), definitions_.end(),
                                 [name](const ChannelDefinition& d) { return d.name == name; });
    if (it == definitions_.end()) return std::nullopt;
    return static_cast<size_t>(it - definitions_.begin());
  }

  // The definitions from `from` to `to` along the names they use (both ends included); empty
  // when to cannot be reached.
  std::vector<size_t> Path(size_t from, size_t to) const {
    std::vector<std::optional<size_t>> reachedFrom(definitions_.size());
    std::vector<bool> seen(definitions_.size(), false);
    std::deque<size_t> queue{from};
    seen[from] = true;
    while (!queue.empty()) {
      const size_t k = queue.front();
      queue.pop_front();
      if (k == to) {
        std::vector<size_t> path{to};
        for (size_t at = to; reachedFrom[at]; at = *reachedFrom[at])
          path.push_back(*reachedFrom[at]);
        std::reverse(path.begin(), path.end());
        return path;
      }
      for (const NameUse& use : uses_[k]) {
        const std::optional<size_t> next = IndexOf(use.name);
        if (next && !seen[*next]) {
          seen[*next] = true;
          reachedFrom[*next] = k;
          queue.push_back(*next);
        }
      }
    }
    return {};
  }

  const std::vector<ChannelDefinition>& definitions_;
  std::vector<std::vector<NameUse>> uses_;
};

// A fault of a definition at its place in the file.
ChannelFault Placed(ChannelFault fault, const DefinitionPlace& place) {
  if (fault.part == ChannelFault::Part::Expression) {
    fault.line = place.expressionLine;
    if (fault.column > 0) fault.column += place.expressionColumn - 1;
  } else {
    fault.line = place.sectionLine;
    fault.column = 0;
  }
  return fault;
}

}  // namespace

ChannelsLoad BuildChannelSet(const ChannelsText& text) {
  ChannelsLoad load;
  load.faults = text.faults;
  const DefinitionOrder order(text.definitions);
  std::vector<bool> leftOut(text.definitions.size(), false);
  for (size_t i = 0; i < text.definitions.size(); ++i) {
    const std::optional<ChannelFault> orderFault = order.FaultOf(i, leftOut);
    std::vector<ChannelFault> faults =
        orderFault ? std::vector<ChannelFault>{*orderFault} : load.set.Add(text.definitions[i]);
    leftOut[i] = !faults.empty();
    for (ChannelFault& fault : faults) {
      fault.what = "[" + text.definitions[i].name + "] " + fault.what;
      load.faults.push_back(Placed(std::move(fault), text.places[i]));
    }
  }
  std::stable_sort(load.faults.begin(), load.faults.end(),
                   [](const ChannelFault& a, const ChannelFault& b) { return a.line < b.line; });
  return load;
}

ChannelsLoad ReadChannelsFile(const std::string& path) {
  telemetry::LineReader reader(path);
  if (!reader.IsOpen()) {
    ChannelsLoad load;
    load.error = "cannot read " + path;
    return load;
  }
  ChannelsParser parser;
  std::string_view line;
  while (reader.Next(line)) parser.Line(line);
  return BuildChannelSet(std::move(parser).Result());
}

}  // namespace channels
