#include "archive/Connection.h"
#include "telemetry/EscapedText.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace archive {
namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

// Options whose values are secrets: never accepted in a connection text, never shown.
bool IsSecret(std::string_view keyword) {
  return keyword == "password" || keyword == "sslpassword";
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() &&
         std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (StartsWithNoCase(text.substr(at), part)) return true;
  }
  return false;
}

struct OptionsDeleter {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsDeleter>;

// libpq's complaint without the parts of the text it quotes, which may hold a secret.
std::string WithoutQuotedText(std::string complaint) {
  while (!complaint.empty() && (complaint.back() == '\n' || complaint.back() == ' '))
    complaint.pop_back();
  std::string out;
  bool quoted = false;
  for (char c : complaint) {
    if (c == '"') {
      out += quoted ? "\"" : "\"...";
      quoted = !quoted;
    } else if (!quoted) {
      out += c;
    }
  }
  return out;
}

// libpq's reading of the text, with its complaint when it cannot read it.
Options Parse(const std::string& connection, std::string& problem) {
  char* error = nullptr;
  Options options(PQconninfoParse(LibpqConnection(connection).c_str(), &error));
  if (!options) {
    problem = WithoutQuotedText(error ? error : "libpq cannot read it");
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

enum class Reading { Plain, Secret, Unreadable };

// A secret as an option of its own, as "user:pw" of a URI whose colon was percent-encoded, or
// written into another option's value.
bool IsSecretOption(std::string_view keyword, std::string_view value) {
  return IsSecret(keyword) || (keyword == "user" && value.find(':') != std::string_view::npos) ||
         ContainsNoCase(value, "password");
}

// Whether a connection text holds a secret anywhere, also in a value that is itself a connection
// text (libpq reads such a value as a plain name and would send the password on to the server).
Reading Read(const std::string& text, int depth) {
  std::string problem;
  const Options options = Parse(text, problem);
  if (!options) return Reading::Unreadable;
  Reading reading = Reading::Plain;
  for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
    if (!option->val || !*option->val) continue;
    const std::string_view keyword = option->keyword;
    const std::string value = option->val;
    if (IsSecretOption(keyword, value)) return Reading::Secret;
    if (KindOf(value) == ArchiveKind::PostgresServer && depth < 4) {
      const Reading inner = Read(value, depth + 1);
      if (inner == Reading::Secret) return inner;
      if (inner == Reading::Unreadable) reading = inner;
    }
  }
  return reading;
}

}  // namespace

ArchiveKind KindOf(std::string_view target) {
  const bool uri =
      std::any_of(std::begin(kSchemes), std::end(kSchemes),
                  [target](std::string_view s) { return StartsWithNoCase(target, s); });
  return uri || IsKeywordValue(target) ? ArchiveKind::PostgresServer : ArchiveKind::SqliteFile;
}

std::string LibpqConnection(const std::string& connection) {
  // libpq knows its schemes in lower case only.
  for (std::string_view scheme : kSchemes) {
    if (StartsWithNoCase(connection, scheme)) {
      return std::string(scheme) + connection.substr(scheme.size());
    }
  }
  return connection;
}

std::optional<std::string> ConnectionProblem(const std::string& connection) {
  std::string problem;
  if (!Parse(connection, problem)) return "the connection text cannot be read: " + problem;
  switch (Read(connection, 0)) {
    case Reading::Plain:
      return std::nullopt;
    case Reading::Secret:
      return "the connection text holds a password, which would be seen on the command line and "
             "in settings: put the password in ~/.pgpass (libpq's password file) or use a service "
             "from ~/.pg_service.conf (service=NAME)";
    case Reading::Unreadable:
      break;
  }
  return "the connection text holds a value that is itself a connection text libpq cannot read";
}

std::string ShownTarget(const std::string& target) {
  if (KindOf(target) == ArchiveKind::SqliteFile) return telemetry::Escaped(target);
  const Reading reading = Read(target, 0);
  if (reading == Reading::Plain) return telemetry::Escaped(target);  // as it was written
  std::string problem;
  const Options options = Parse(target, problem);
  if (!options) return "(a connection text that cannot be read)";
  // The rest of it: the options that are neither secrets nor texts that may hold one.
  std::string shown;
  for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
    if (!option->val || !*option->val) continue;
    const std::string value = option->val;
    if (IsSecretOption(option->keyword, value) || KindOf(value) == ArchiveKind::PostgresServer)
      continue;
    shown += (shown.empty() ? "" : " ") + std::string(option->keyword) + "=" + Quoted(value);
  }
  return shown.empty() ? "(a connection text with a password)" : telemetry::Escaped(shown);
}

}  // namespace archive
