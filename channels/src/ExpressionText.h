#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Language.h"

namespace channels::detail {

struct NameUse {
  std::string name;     // as the catalogue or a channel names it, quotes removed
  std::string written;  // as the user wrote it, for messages
  size_t offset = 0;    // the first byte of the use in the user's text
};

struct SiteUse {
  SiteKind kind;
  std::string written;  // the function's name
  size_t offset = 0;
};

// The user's expression with every name turned into a safe muParser variable and every use of
// a stateful function into a function of its own, and the way back to the user's text.
struct ExpressionText {
  std::string text;            // for muParser
  std::vector<size_t> origin;  // the user's byte behind each byte of text, and one for its end
  std::vector<NameUse> names;  // distinct names in the order of first use; variable k is name k
  std::vector<SiteUse> sites;  // site k is the k-th use of delta, rate or poly
  std::optional<size_t> topLevelComma;  // a comma outside every parenthesis (two expressions)

  struct Fault {
    size_t offset;
    std::string what;
  };
  std::optional<Fault> fault;

  // The user's spelling of a text muParser quotes (its variables and site functions replaced).
  std::string Spelled(std::string_view muParserText) const;
};

std::string VariableName(size_t k);
std::string SiteFunctionName(size_t k);

// A token substitution, not a parser: names in double quotes or square brackets, and plain
// identifiers that are no word of the language, become variables "_v<k>_"; delta, rate and poly
// become "_s<k>_". muParser parses the result. The conditional "?:" is refused (if() is the
// language's), so that every function is called for every record.
ExpressionText Substitute(std::string_view expression);

// Column from 1 of a byte offset, counting characters of UTF-8 text.
int ColumnOf(std::string_view text, size_t offset);

}  // namespace channels::detail
