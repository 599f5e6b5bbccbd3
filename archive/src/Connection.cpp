#include "archive/Connection.h"
#include "telemetry/EscapedText.h"

#include <libpq-fe.h>

#include <cctype>
#include <memory>

namespace archive {
namespace {

// Options whose values are secrets: never accepted in a connection text, never shown.
bool IsSecret(std::string_view keyword) {
  return keyword == "password" || keyword == "sslpassword";
}

struct OptionsDeleter {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsDeleter>;

// libpq's reading of the text, with its complaint when it cannot read it.
Options Parse(const std::string& connection, std::string& problem) {
  char* error = nullptr;
  Options options(PQconninfoParse(connection.c_str(), &error));
  if (!options) {
    problem = error ? error : "libpq cannot read the connection text";
    while (!problem.empty() && (problem.back() == '\n' || problem.back() == ' '))
      problem.pop_back();
    PQfreemem(error);
  }
  return options;
}

bool IsKeywordValue(std::string_view text) {
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return false;
  const size_t start = at;
  while (at < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
    ++at;
  if (at == start) return false;
  at = text.find_first_not_of(" \t", at);
  return at != std::string_view::npos && text[at] == '=';
}

// A value as libpq's keyword=value form writes it: quoted when it holds spaces or quotes.
std::string Quoted(std::string_view value) {
  if (value.find_first_of(" \t'\\") == std::string_view::npos) return std::string(value);
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace

ArchiveKind KindOf(std::string_view target) {
  const bool uri = target.starts_with("postgresql://") || target.starts_with("postgres://");
  return uri || IsKeywordValue(target) ? ArchiveKind::PostgresServer : ArchiveKind::SqliteFile;
}

std::optional<std::string> ConnectionProblem(const std::string& connection) {
  std::string problem;
  const Options options = Parse(connection, problem);
  if (!options) return "the connection text cannot be read: " + problem;
  for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
    if (IsSecret(option->keyword) && option->val && *option->val) {
      return "the connection text holds a password, which would be seen on the command line and "
             "in settings: put the password in ~/.pgpass (libpq's password file) or use a service "
             "from ~/.pg_service.conf (service=NAME)";
    }
  }
  return std::nullopt;
}

std::string ShownTarget(const std::string& target) {
  if (KindOf(target) == ArchiveKind::SqliteFile) return telemetry::Escaped(target);
  std::string problem;
  const Options options = Parse(target, problem);
  if (!options) return "(a connection text that cannot be read)";
  bool secret = false;
  std::string shown;
  for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
    if (!option->val || !*option->val) continue;
    if (IsSecret(option->keyword)) {
      secret = true;
      continue;
    }
    shown += (shown.empty() ? "" : " ") + std::string(option->keyword) + "=" + Quoted(option->val);
  }
  // A text without secrets is shown as it was written; one with a secret as the rest of it.
  return telemetry::Escaped(secret ? shown : target);
}

}  // namespace archive
