/*
 * Turns definitions into channels. A one-use Compiler checks the name and unit, then the
 * expression: it resolves each name to a field or an earlier channel, requires one log, and builds
 * once with muParser to catch what it refuses. Check returns only the faults and the log. Add
 * appends the channel, its compiled form, its name entry and its lookback only when there is no
 * fault, so the four containers stay the same length and indices match.
 */
#include "channels/ChannelSet.h"
#include "telemetry/EscapedText.h"
#include "telemetry/LogTypes.h"

#include <algorithm>

#include "CompiledChannel.h"
#include "ExpressionProgram.h"
#include "Language.h"

namespace channels {
namespace {

using detail::CompiledChannel;
using detail::ExpressionText;
using Part = ChannelFault::Part;

std::string Quoted(std::string_view text) { return "\"" + telemetry::Escaped(text) + "\""; }

// The unsigned cast keeps bytes above 0x7F, such as those of UTF-8 letters, from counting as
// control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControl);
}

// Quotes, brackets, commas, semicolons and colons would not survive an expression, a
// "--fields A,B" list, a "--chart-window A,B;C" list or the "WOD:" prefix.
constexpr std::string_view kSignsNotInNames = "\"[],;:";

// Only the first fault found is returned, so a name gets at most one fault.
std::optional<std::string> NameFault(const ChannelSet& set, std::string_view name) {
  if (name.empty()) return "a channel needs a name";
  if (name.front() == ' ' || name.back() == ' ') return "a name does not begin or end with a blank";
  if (HasControlCharacter(name)) return "a name holds a control character";
  if (name.find_first_of(kSignsNotInNames) != std::string_view::npos) {
    return "a name holds none of \" [ ] , ; :";
  }
  if (telemetry::FieldCatalogue::FindByName(name) != nullptr) {
    return Quoted(name) + " is a field's name";
  }
  if (detail::IsLanguageWord(name)) return Quoted(name) + " is a word of the expressions";
  if (set.Find(name)) return "a channel named " + Quoted(name) + " is defined already";
  return std::nullopt;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// muParser's token may run on to the end of the text: its first word.
std::string_view FirstWord(std::string_view token) {
  token = Trim(token);
  // With no blank, find gives npos and substr keeps the whole trimmed token.
  return token.substr(0, token.find(' '));
}

// Replaces only the first occurrence.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// muParser's fault in the user's words.
std::string Describe(const mu::ParserError& error, const ExpressionText& text) {
  // The token is reported as the user spelled it, not as the substituted text has it.
  const std::string token = Quoted(text.Spelled(FirstWord(error.GetToken())));
  switch (error.GetCode()) {
    case mu::ecUNEXPECTED_OPERATOR:
      return "unexpected operator " + token;
    case mu::ecUNASSIGNABLE_TOKEN:
    case mu::ecUNEXPECTED_PARENS:
      return "unexpected " + token;
    case mu::ecUNEXPECTED_EOF:
      return "the expression ends too early";
    case mu::ecUNEXPECTED_ARG_SEP:
      return "unexpected \",\"";
    case mu::ecUNEXPECTED_ARG:
      return "arguments without a function";
    case mu::ecUNEXPECTED_VAL:
      return "unexpected number " + token;
    case mu::ecUNEXPECTED_VAR:
      return "unexpected name " + token;
    case mu::ecUNEXPECTED_FUN:
      return "unexpected function " + token;
    case mu::ecMISSING_PARENS:
      return "a \"(\" is not closed";
    case mu::ecTOO_MANY_PARAMS:
      return "too many arguments for " + token;
    case mu::ecTOO_FEW_PARAMS:
      return "too few arguments for " + token;
    case mu::ecEMPTY_EXPRESSION:
      return "the expression is empty";
    default:
      // Other codes use muParser's own message with $TOK$ filled in; the position phrase is
      // removed because the fault carries a column instead.
      return Replaced(Replaced(mu::ParserErrorMsg::Instance()[error.GetCode()], "$TOK$",
                               telemetry::Escaped(text.Spelled(error.GetToken()))),
                      " at position $POS$", "");
  }
}

// compiled is set only when there are no faults.
struct Compilation {
  std::vector<ChannelFault> faults;
  telemetry::LogKind log = telemetry::LogKind::Realtime;
  std::shared_ptr<CompiledChannel> compiled;
};

class Compiler {
 public:
  Compiler(const ChannelSet& set, const ChannelDefinition& definition)
      : set_(set), definition_(definition) {}

  // Rvalue-qualified, so a Compiler runs once; the compiled channel is handed over only when
  // sound.
  Compilation Run() && {
    if (Sound()) result_.compiled = std::move(compiled_);
    return std::move(result_);
  }

 private:
  // The name, the unit and the expression are each checked, so that a form can show what is
  // wrong with each field as it is typed.
  bool Sound() {
    // The name and the unit are checked whatever the other fields hold, so the name, the unit and
    // the expression can each report one fault together.
    if (const std::optional<std::string> fault = NameFault(set_, definition_.name)) {
      Fail(Part::Name, 0, *fault);
    }
    if (HasControlCharacter(definition_.unit)) {
      Fail(Part::Unit, 0, "the unit holds a control character");
    }
    // ExpressionSound comes first in the && so the expression is checked even when the name or
    // unit has already failed.
    return ExpressionSound() && result_.faults.empty();
  }

  bool ExpressionSound() {
    const std::string& expression = definition_.expression;
    if (Trim(expression).empty()) return Fail(Part::Expression, 0, "the expression is empty");
    const auto control = std::find_if(expression.begin(), expression.end(), IsControl);
    if (control != expression.end()) {
      // The offset is in the raw expression; ColumnOf turns it into a column.
      return FailAt(static_cast<size_t>(control - expression.begin()), "a control character");
    }
    compiled_->text = detail::Substitute(expression);
    const ExpressionText& text = compiled_->text;
    if (text.fault) return FailAt(text.fault->offset, text.fault->what);
    if (!ResolveNames() || !Build()) return false;
    // Each non-poly site (a delta or a rate) adds one record of lookback, and a rate also needs
    // record times. For example, delta(x) + rate(y) gives lookback 2 and readsTimes true.
    for (const detail::SiteUse& site : text.sites) {
      if (site.kind == detail::SiteKind::Poly) continue;
      ++compiled_->lookback;
      compiled_->readsTimes = compiled_->readsTimes || site.kind == detail::SiteKind::Rate;
    }
    return true;
  }

  bool Fail(Part part, int column, std::string what) {
    result_.faults.push_back({part, 0, column, std::move(what)});
    return false;
  }
  bool FailAt(size_t offset, std::string what) {
    return Fail(Part::Expression, detail::ColumnOf(definition_.expression, offset),
                std::move(what));
  }

  // Inputs are pushed in the order of the text's names, and the evaluator fills variable k from
  // inputs[k]. A self-reference or a log mismatch fails at once. Unknown names are gathered so
  // that one fault lists them all at the first one's offset.
  bool ResolveNames() {
    std::vector<const detail::NameUse*> unknown;
    const detail::NameUse* firstInput = nullptr;
    for (const detail::NameUse& use : compiled_->text.names) {
      std::optional<telemetry::LogKind> log;
      if (use.name == definition_.name) return FailAt(use.offset, "a channel does not use itself");
      if (const telemetry::FieldEntry* field = telemetry::FieldCatalogue::FindByName(use.name)) {
        // A field can be read only when it is charted and has an element of at least 0.
        if (!field->charted || field->element < 0)
          return FailAt(use.offset, telemetry::Escaped(use.written) + " has no value");
        compiled_->inputs.push_back({field, 0});
        log = field->log;
      } else if (const std::optional<size_t> channel = set_.Find(use.name)) {
        compiled_->inputs.push_back({nullptr, *channel});
        log = set_.Channels()[*channel].log;
      } else {
        unknown.push_back(&use);
        continue;
      }
      if (firstInput == nullptr) {
        firstInput = &use;
        // The first resolved input fixes the channel's log; every later input must match it.
        result_.log = *log;
      } else if (*log != result_.log) {
        return FailAt(use.offset, telemetry::Escaped(use.written) + " is of the " +
                                      std::string(telemetry::LogName(*log)) + " log and " +
                                      telemetry::Escaped(firstInput->written) + " of the " +
                                      std::string(telemetry::LogName(result_.log)) +
                                      " log: one expression reads one log");
      }
    }
    if (!unknown.empty()) {
      std::string list;
      for (const detail::NameUse* use : unknown)
        list += (list.empty() ? "" : ", ") + telemetry::Escaped(use->written);
      return FailAt(unknown.front()->offset,
                    (unknown.size() == 1 ? "unknown name " : "unknown names ") + list);
    }
    // An expression of constants only has no log to belong to, so it is refused.
    if (firstInput == nullptr) return Fail(Part::Expression, 0, "the expression reads no field");
    return true;
  }

  // Compiles once with muParser to find what it refuses.
  bool Build() {
    const ExpressionText& text = compiled_->text;
    try {
      detail::ExpressionProgram program(text);
      // More than one expression means a comma outside parentheses; column 0 is used when its
      // offset is unknown.
      if (program.Expressions() > 1) {
        return FailAt(text.topLevelComma.value_or(0),
                      "one expression only: a \",\" outside parentheses");
      }
      if (const std::optional<size_t> site = program.PolyWithoutCoefficient()) {
        return FailAt(text.sites[*site].offset,
                      "poly(x, c0, c1, ...) needs x and a coefficient at least");
      }
    } catch (const mu::ParserError& error) {
      const int position = error.GetPos();
      // A negative position gives a fault without a column.
      if (position < 0) return Fail(Part::Expression, 0, Describe(error, text));
      // Clamped to the last entry of origin, which maps positions in the substituted text back to
      // offsets in the user's expression, so a position at the end still gets a column.
      const size_t at = std::min(static_cast<size_t>(position), text.origin.size() - 1);
      return FailAt(text.origin[at], Describe(error, text));
    }
    return true;
  }

  const ChannelSet& set_;
  const ChannelDefinition& definition_;
  // Each Compiler starts from a fresh compiled channel, so a failed run leaves nothing behind.
  std::shared_ptr<CompiledChannel> compiled_ = std::make_shared<CompiledChannel>();
  Compilation result_;
};

}  // namespace

ChannelCheck ChannelSet::Check(const ChannelDefinition& definition) const {
  // Only the faults and the log are kept; the compiled form is dropped.
  Compilation compilation = Compiler(*this, definition).Run();
  return {std::move(compilation.faults), compilation.log};
}

std::vector<ChannelFault> ChannelSet::Add(ChannelDefinition definition) {
  Compilation compilation = Compiler(*this, definition).Run();
  if (!compilation.faults.empty()) return compilation.faults;
  // The new channel's index is the current size, before the push_back calls below.
  byName_.emplace(definition.name, channels_.size());
  size_t lookback = 0;
  for (const detail::ChannelInput& input : compilation.compiled->inputs) {
    // Only channel inputs carry lookback: A = delta(f) has 1, and B = delta(A) gets max(1) + 1 =
    // 2.
    if (input.field == nullptr) lookback = std::max(lookback, lookbacks_[input.channel]);
  }
  lookbacks_.push_back(lookback + compilation.compiled->lookback);
  channels_.push_back({std::move(definition), compilation.log});
  compiled_.push_back(std::move(compilation.compiled));
  return {};
}

std::optional<size_t> ChannelSet::Find(std::string_view name) const {
  // The transparent comparator lets a string_view be looked up without building a string.
  const auto it = byName_.find(name);
  if (it == byName_.end()) return std::nullopt;
  return it->second;
}

std::vector<ChannelDefinition> ChannelSet::Definitions() const {
  std::vector<ChannelDefinition> definitions;
  for (const Channel& channel : channels_) definitions.push_back(channel.definition);
  return definitions;
}

}  // namespace channels
