#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>

#include "ExpressionText.h"
#include "channels/ChannelsFile.h"
#include "telemetry/EscapedText.h"
#include "telemetry/FieldCatalogue.h"

namespace channels {
namespace {

constexpr size_t kNone = SIZE_MAX;

// A use of another definition of the file in an expression.
struct Use {
  size_t target;        // the definition it names (the first of that name)
  size_t offset;        // in the expression
  std::string written;  // escaped for messages
};

// Which definitions each definition uses, found once for the whole file so that checking the
// order costs no more than reading the definitions, however long their chains and cycles.
std::vector<std::vector<Use>> UsesOf(const std::vector<ChannelDefinition>& definitions) {
  std::map<std::string_view, size_t, std::less<>> first;
  for (size_t i = 0; i < definitions.size(); ++i) first.emplace(definitions[i].name, i);
  std::vector<std::vector<Use>> uses(definitions.size());
  for (size_t i = 0; i < definitions.size(); ++i) {
    detail::ExpressionText text = detail::Substitute(definitions[i].expression);
    for (detail::NameUse& use : text.names) {
      const auto target = first.find(use.name);
      // A field's name is the field's; a channel's own name is the compiler's to refuse.
      if (target == first.end() || definitions[target->second].name == definitions[i].name ||
          telemetry::FieldCatalogue::FindByName(use.name) != nullptr) {
        continue;
      }
      uses[i].push_back({target->second, use.offset, telemetry::Escaped(use.written)});
    }
  }
  return uses;
}

// The strongly connected components of the uses (Tarjan's, without recursion, so that a chain
// of many thousands does not run out of stack): definitions that use each other through others
// share a component. Returns each definition's component and the size of each component.
std::pair<std::vector<size_t>, std::vector<size_t>> Components(
    const std::vector<std::vector<Use>>& uses) {
  const size_t n = uses.size();
  std::vector<size_t> index(n, kNone);
  std::vector<size_t> low(n, 0);
  std::vector<size_t> component(n, kNone);
  std::vector<size_t> sizes;
  std::vector<size_t> open;  // visited, component not yet known
  std::vector<bool> isOpen(n, false);
  struct Visit {
    size_t node;
    size_t nextUse;
  };
  std::vector<Visit> visits;
  size_t counter = 0;
  const auto enter = [&](size_t node) {
    index[node] = low[node] = counter++;
    open.push_back(node);
    isOpen[node] = true;
    visits.push_back({node, 0});
  };
  for (size_t root = 0; root < n; ++root) {
    if (index[root] != kNone) continue;
    enter(root);
    while (!visits.empty()) {
      const size_t node = visits.back().node;
      if (visits.back().nextUse < uses[node].size()) {
        const size_t next = uses[node][visits.back().nextUse++].target;
        if (index[next] == kNone) {
          enter(next);
        } else if (isOpen[next]) {
          low[node] = std::min(low[node], index[next]);
        }
        continue;
      }
      if (low[node] == index[node]) {
        size_t member = kNone;
        size_t size = 0;
        do {
          member = open.back();
          open.pop_back();
          isOpen[member] = false;
          component[member] = sizes.size();
          ++size;
        } while (member != node);
        sizes.push_back(size);
      }
      visits.pop_back();
      if (!visits.empty()) low[visits.back().node] = std::min(low[visits.back().node], low[node]);
    }
  }
  return {std::move(component), std::move(sizes)};
}

// Why definitions cannot come at their place: a channel that uses itself through others (one
// message a cycle, naming its channels), one that uses a channel below it, or one left out.
class DefinitionOrder {
 public:
  explicit DefinitionOrder(const ChannelsText& text)
      : definitions_(text.definitions), places_(text.places), uses_(UsesOf(definitions_)) {
    std::tie(component_, sizes_) = Components(uses_);
    firstOfComponent_.assign(sizes_.size(), kNone);
    for (size_t i = definitions_.size(); i-- > 0;) firstOfComponent_[component_[i]] = i;
    pathStep_.assign(definitions_.size(), kNone);
  }

  // Why definition i cannot come at its place, reading what is left out before it.
  std::optional<ChannelFault> FaultOf(size_t i, const std::vector<bool>& leftOut) {
    if (sizes_[component_[i]] > 1) return CycleFault(i);
    for (const Use& use : uses_[i]) {
      if (use.target < i && leftOut[use.target]) {
        return Fault(i, use, use.written + " is left out: see its fault");
      }
      if (use.target > i) {
        return Fault(i, use,
                     use.written + " is defined below: a channel uses only the channels above it");
      }
    }
    return std::nullopt;
  }

 private:
  static constexpr size_t kNamesShown = 10;

  ChannelFault Fault(size_t i, const Use& use, std::string what) const {
    return ChannelFault{ChannelFault::Part::Expression, 0,
                        detail::ColumnOf(definitions_[i].expression, use.offset), std::move(what)};
  }

  // The first channel of a cycle names it; the others point there.
  ChannelFault CycleFault(size_t i) {
    const size_t first = firstOfComponent_[component_[i]];
    const Use& use = *std::find_if(uses_[i].begin(), uses_[i].end(), [&](const Use& u) {
      return component_[u.target] == component_[i];
    });
    const std::string name = telemetry::Escaped(definitions_[i].name);
    if (i != first) {
      return Fault(i, use,
                   "a channel does not use itself: " + name + " is on the cycle of " +
                       telemetry::Escaped(definitions_[first].name) + " (line " +
                       std::to_string(places_[first].expressionLine) + ")");
    }
    const std::vector<size_t> cycle = PathWithin(use.target, i);
    std::string what = "a channel does not use itself: " + name;
    for (size_t k = 0; k < cycle.size(); ++k) {
      if (k == kNamesShown - 1 && cycle.size() > kNamesShown) {
        what += " -> ... (" + std::to_string(cycle.size() - k - 1) + " more)";
        k = cycle.size() - 1;
      }
      what += " -> " + telemetry::Escaped(definitions_[cycle[k]].name);
    }
    return Fault(i, use, std::move(what));
  }

  // The definitions from `from` to `to` along their uses inside their component, both ends
  // included (a shortest path, found once a component).
  std::vector<size_t> PathWithin(size_t from, size_t to) {
    std::deque<size_t> queue{from};
    pathStep_[from] = from;
    while (!queue.empty() && pathStep_[to] == kNone) {
      const size_t k = queue.front();
      queue.pop_front();
      for (const Use& use : uses_[k]) {
        if (component_[use.target] == component_[to] && pathStep_[use.target] == kNone) {
          pathStep_[use.target] = k;
          queue.push_back(use.target);
        }
      }
    }
    std::vector<size_t> path{to};
    for (size_t at = to; at != from; at = pathStep_[at]) path.push_back(pathStep_[at]);
    std::reverse(path.begin(), path.end());
    return path;
  }

  const std::vector<ChannelDefinition>& definitions_;
  const std::vector<DefinitionPlace>& places_;
  std::vector<std::vector<Use>> uses_;
  std::vector<size_t> component_;
  std::vector<size_t> sizes_;
  std::vector<size_t> firstOfComponent_;
  std::vector<size_t> pathStep_;  // the definition before, on the way a path was found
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
  DefinitionOrder order(text);
  std::vector<bool> leftOut(text.definitions.size(), false);
  for (size_t i = 0; i < text.definitions.size(); ++i) {
    const std::optional<ChannelFault> orderFault = order.FaultOf(i, leftOut);
    std::vector<ChannelFault> faults =
        orderFault ? std::vector<ChannelFault>{*orderFault} : load.set.Add(text.definitions[i]);
    leftOut[i] = !faults.empty();
    for (ChannelFault& fault : faults) {
      fault.what = "[" + telemetry::Escaped(text.definitions[i].name) + "] " + fault.what;
      load.faults.push_back(Placed(std::move(fault), text.places[i]));
    }
  }
  std::stable_sort(load.faults.begin(), load.faults.end(),
                   [](const ChannelFault& a, const ChannelFault& b) { return a.line < b.line; });
  return load;
}

}  // namespace channels
