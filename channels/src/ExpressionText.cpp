/*
 * Rewrites a user's expression into text muParser can parse, and records for each output byte the
 * user's byte it came from. Substitution reads the input once, left to right. Quoted or bracketed
 * names and identifiers outside the language become numbered variables, while delta, rate and poly
 * become numbered site functions. Numbers, language words and other characters are copied as
 * written. The first fault ends the reading. Spelled reverses the renaming for messages, and
 * ColumnOf turns a byte offset into a column number.
 */
#include "ExpressionText.h"
#include "telemetry/TextTrim.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace channels::detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The underscore counts as a letter, so an identifier may start with "_".
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsWordCharacter(char c) { return IsLetter(c) || IsDigit(c); }

// Where a number that starts at begin ends: digits with at most one ".", then an exponent
// only when digits follow it (so "2e" stays a number and a name).
size_t NumberEnd(std::string_view text, size_t begin) {
  // "1.2.3" ends after "1.2"; the ".3" that follows starts a number of its own. "1.5e-3x" ends
  // before the x.
  size_t i = begin;
  bool point = false;
  while (i < text.size() && (IsDigit(text[i]) || (text[i] == '.' && !point))) {
    point = point || text[i] == '.';
    ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

class Substitution {
 public:
  explicit Substitution(std::string_view expression) : in_(expression) {}

  ExpressionText Run() && {
    // depth counts open parentheses only to find a comma outside all of them.
    size_t depth = 0;
    size_t i = 0;
    while (i < in_.size() && !out_.fault) {
      const char c = in_[i];
      if (c == '"' || c == '[') {
        i = QuotedName(i, c == '"' ? '"' : ']');
      } else if (IsDigit(c) || (c == '.' && i + 1 < in_.size() && IsDigit(in_[i + 1]))) {
        const size_t end = NumberEnd(in_, i);
        const std::string_view number = in_.substr(i, end - i);
        double value = 0;
        // Only an out-of-range number is refused; any other number is copied byte for byte as the
        // user wrote it.
        if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
            std::errc::result_out_of_range) {
          // A negative exponent decides the wording: 1e-400 is too small, and 1e400 is too large.
          const bool small = number.find("e-") != std::string_view::npos ||
                             number.find("E-") != std::string_view::npos;
          Fault(i, "the number " + std::string(number) + " is too " + (small ? "small" : "large"));
          break;
        }
        for (; i < end; ++i) Copy(i);
      } else if (IsLetter(c)) {
        i = Word(i);
      } else if (c == '?' || c == ':') {
        // A fault set here ends the loop, because the loop checks out_.fault on every turn.
        Fault(i, c == '?' ? "no \"?\" in an expression: if(condition, then, else) chooses"
                          : "a name with \":\" is written in quotes or brackets: "
                            "[WOD:Battery Temp]");
      } else {
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        // Only the first such comma is kept.
        if (c == ',' && depth == 0 && !out_.topLevelComma) out_.topLevelComma = i;
        Copy(i++);
      }
    }
    // The closing entry maps the end of the text to the end of the input, so origin has one more
    // entry than text has bytes.
    out_.origin.push_back(in_.size());
    return std::move(out_);
  }

 private:
  void Copy(size_t i) {
    out_.text += in_[i];
    out_.origin.push_back(i);
  }
  // A replacement with a blank before it and, unless it calls a function (muParser wants the
  // "(" at once), after it, so that it never runs into its neighbours.
  void Emit(const std::string& replacement, size_t from, bool function = false) {
    // Speed becomes " _v0_ " in the text, and every padded byte maps to the offset where the name
    // starts.
    const std::string padded = " " + replacement + (function ? "" : " ");
    out_.text += padded;
    out_.origin.insert(out_.origin.end(), padded.size(), from);
  }
  void Fault(size_t offset, std::string what) {
    out_.fault = ExpressionText::Fault{offset, std::move(what)};
  }

  void Name(std::string_view name, std::string_view written, size_t offset) {
    auto& names = out_.names;
    // Names are matched without their quotes, so [Speed] and Speed share one variable; written
    // keeps the first spelling.
    const auto known = std::find_if(names.begin(), names.end(),
                                    [name](const NameUse& use) { return use.name == name; });
    const size_t k = static_cast<size_t>(known - names.begin());
    if (known == names.end()) names.push_back({std::string(name), std::string(written), offset});
    Emit(VariableName(k), offset);
  }

  size_t QuotedName(size_t open, char close) {
    // A quoted name cannot hold its closing character; blanks inside are trimmed, so "[ A ]" names
    // A.
    const size_t end = in_.find(close, open + 1);
    if (end == std::string_view::npos) {
      Fault(open, std::string("the name after ") + in_[open] + " has no closing " + close);
      // Returning the input's size ends the loop as well as the fault does.
      return in_.size();
    }
    const std::string_view name =
        telemetry::TrimBlanksAndTabs(in_.substr(open + 1, end - open - 1));
    if (name.empty()) {
      Fault(open, "an empty name");
      return in_.size();
    }
    Name(name, in_.substr(open, end + 1 - open), open);
    return end + 1;
  }

  size_t Word(size_t begin) {
    size_t end = begin;
    while (end < in_.size() && IsWordCharacter(in_[end])) ++end;
    const std::string_view word = in_.substr(begin, end - begin);
    if (const std::optional<SiteKind> site = SiteKindOf(word)) {
      // Each use gets its own index, so "delta(a) + delta(a)" becomes _s0_ and _s1_, each with its
      // own state.
      Emit(SiteFunctionName(out_.sites.size()), begin, true);
      out_.sites.push_back({*site, std::string(word), begin});
    } else if (IsLanguageWord(word)) {
      // Words of the language reach muParser unchanged.
      for (size_t i = begin; i < end; ++i) Copy(i);
    } else {
      Name(word, word, begin);
    }
    return end;
  }

  std::string_view in_;
  ExpressionText out_;
};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted replacement, so a replacement that contains the searched
  // text is never replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

// The trailing underscore keeps _v1_ from matching inside _v12_ when ReplaceAll spells the text
// back.
std::string VariableName(size_t k) { return "_v" + std::to_string(k) + "_"; }
std::string SiteFunctionName(size_t k) { return "_s" + std::to_string(k) + "_"; }

std::string ExpressionText::Spelled(std::string_view muParserText) const {
  std::string text(muParserText);
  // Variables are replaced first, then site functions, each by the user's spelling from its first
  // use.
  for (size_t k = 0; k < names.size(); ++k) ReplaceAll(text, VariableName(k), names[k].written);
  for (size_t k = 0; k < sites.size(); ++k) ReplaceAll(text, SiteFunctionName(k), sites[k].written);
  return text;
}

ExpressionText Substitute(std::string_view expression) { return Substitution(expression).Run(); }

int ColumnOf(std::string_view text, size_t offset) {
  // An offset past the end is clamped. In "é=1" the "é" takes two bytes, so offset 3, the "1", is
  // column 3.
  offset = std::min(offset, text.size());
  int column = 1;
  for (size_t i = 0; i < offset; ++i) {
    // UTF-8 continuation bytes belong to the character before them.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

}  // namespace channels::detail
