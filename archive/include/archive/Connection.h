#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace archive {

enum class ArchiveKind { SqliteFile, PostgresServer };

// Where an archive is, from the one text that --archive takes: a PostgreSQL connection, either a
// URI ("postgresql://host/db", "postgres://...", the scheme in any case) or libpq's keyword=value
// form ("service=NAME", "host=db.example.org dbname=quolar sslmode=verify-full"); anything else is
// the path of a SQLite file (write "./a=b.sqlite" for a file whose name starts like a keyword=value
// pair).
ArchiveKind KindOf(std::string_view target);

// What is wrong with a PostgreSQL connection text, or nothing: a password in it in any form
// (passwords belong in libpq's password file or a service file, never on a command line or in
// settings), or what libpq cannot read. The message never repeats the text.
std::optional<std::string> ConnectionProblem(const std::string& connection);

// A connection text as libpq takes it (its scheme in lower case).
std::string LibpqConnection(const std::string& connection);

// The target as it may be shown: a file's path as it is, a connection text without any password
// or other secret in it; control characters escaped.
std::string ShownTarget(const std::string& target);

}  // namespace archive
