#include "ReadingViews.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "SeriesLayout.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogTypes.h"

namespace archive {
namespace {

using telemetry::FieldEntry;
using telemetry::LogKind;

// How each database's SQL takes a line apart, reads a stored double and writes a time. Both
// must read what any byte sequence holds without failing the query: a view that fails on one
// hostile line fails for every reader.
struct ViewWords {
  // Made before the views (helper functions); empty where none is needed.
  std::string_view prelude;
  // The line's columns, in a form Column reads: the line is f.line.
  std::string (*fields)();
  // Column c (0-based) of what fields gave, as text.
  std::string (*column)(int c);
  // A column's text as the number the program reads in it (0 where it begins with none).
  std::string (*number)(const std::string& text);
  // Byte b (0-based) of e.vals as an integer 0..255.
  std::string (*byte)(int b);
  // The time label of an entry e, as text.
  std::string label;
  // A time in seconds since 1970 as a UTC date and time.
  std::string (*utc)(std::string_view seconds);
  // The names of the stations whose ids a station-set text ("1,4") holds, joined by commas.
  std::string (*stationNames)(std::string_view set);
};

// SQLite has no split: the line becomes a JSON array of its columns, which json_extract reads
// (and parses once per row). json_quote escapes what a JSON string may not hold, and adds no comma.
std::string SqliteFields() {
  return "'[' || replace(json_quote(CAST(f.line AS TEXT)), ',', '\",\"') || ']'";
}

std::string SqliteByteTable() {
  std::string table;
  for (int b = 0; b < 256; ++b) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X ", b);
    table += pair;
  }
  return table;
}

// The server's numbers: the leading number of a column with blanks dropped, as the program reads
// it, through numeric so that an exponent out of a double's range gives 0 and no error. (No
// question mark in it: the archive's statements number their parameters from those.)
constexpr std::string_view kPostgresPrelude = R"SQL(
CREATE OR REPLACE FUNCTION quolar_number(text TEXT) RETURNS DOUBLE PRECISION LANGUAGE sql
  IMMUTABLE AS $$
  SELECT CASE WHEN n IS NULL OR abs(n) >= 1e308 OR abs(n) < 1e-307 THEN 0
              ELSE CAST(n AS DOUBLE PRECISION) END
  FROM (SELECT CASE WHEN length(substring(m FROM '[eE][-+]{0,1}([0-9]+)$')) > 3 THEN NULL
                    ELSE CAST(m AS NUMERIC) END AS n
        FROM (SELECT substring(regexp_replace(text, '[ \t\r\n]', '', 'g') FROM
                '^([-+]{0,1}([0-9]+[.]{0,1}[0-9]*|[.][0-9]+)([eE][-+]{0,1}[0-9]+){0,1})') AS m)
          AS matched) AS parsed
$$;
)SQL";

// Bytes as text without failing on any byte: ASCII as it stands, a byte above it (or a zero byte,
// which no text may hold) as \ooo.
std::string PostgresText(std::string_view bytes) {
  return "replace(encode(" + std::string(bytes) + ", 'escape'), '\\\\', '\\')";
}

const ViewWords& WordsFor(const Dialect& dialect) {
  static const ViewWords sqlite{
      .prelude = "",
      .fields = SqliteFields,
      .column = [](int c) { return "json_extract(fields, '$[" + std::to_string(c) + "]')"; },
      // Blanks go first, as the program drops them anywhere in a number.
      .number =
          [](const std::string& text) {
            return "CAST(replace(replace(replace(replace(" + text +
                   ", ' ', ''), char(9), ''), char(10), ''), char(13), '') AS REAL)";
          },
      .byte =
          [](int b) {
            static const std::string table = SqliteByteTable();
            return "((instr('" + table + "', hex(substr(e.vals, " + std::to_string(b + 1) +
                   ", 1))) - 1) / 3)";
          },
      .label = "CAST(e.time_label AS TEXT)",
      .utc =
          [](std::string_view seconds) {
            return "strftime('%Y-%m-%dT%H:%M:%fZ', " + std::string(seconds) + ", 'unixepoch')";
          },
      .stationNames =
          [](std::string_view set) {
            return "(SELECT group_concat(name, ',') FROM (SELECT name FROM stations WHERE ',' || " +
                   std::string(set) + " || ',' LIKE '%,' || id || ',%' ORDER BY name))";
          },
  };
  static const ViewWords postgres{
      .prelude = kPostgresPrelude,
      .fields = [] { return PostgresText("f.line"); },
      .column = [](int c) { return "split_part(fields, ',', " + std::to_string(c + 1) + ")"; },
      .number = [](const std::string& text) { return "quolar_number(" + text + ")"; },
      .byte = [](int b) { return "get_byte(e.vals, " + std::to_string(b) + ")"; },
      .label = PostgresText("e.time_label"),
      .utc =
          [](std::string_view seconds) {
            return "(to_timestamp(" + std::string(seconds) + ") AT TIME ZONE 'UTC')";
          },
      .stationNames =
          [](std::string_view set) {
            return "(SELECT string_agg(" + PostgresText("name") +
                   ", ',' ORDER BY name) FROM stations "
                   "WHERE id = ANY (CAST(string_to_array(" +
                   std::string(set) + ", ',') AS BIGINT[])))";
          },
  };
  return dialect.numberedParameters ? postgres : sqlite;
}

std::string Quoted(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Value k (1-based) of an entry, kept as 8 little-endian bytes of an IEEE double: rebuilt from
// sign, exponent and mantissa, which is exact. Not a number, or a short row, reads as NULL.
std::string EntryValue(const ViewWords& words, int k) {
  const int at = (k - 1) * 8;
  const auto byte = [&](int b) { return words.byte(at + b); };
  const std::string exponent = "((" + byte(7) + " % 128) * 16 + " + byte(6) + " / 16)";
  std::string mantissa = "((" + byte(6) + " % 16) * 281474976710656";
  for (int b = 5; b >= 0; --b) {
    // A bigint factor: a byte times 2^24 passes a 32-bit integer.
    mantissa +=
        " + " + byte(b) + " * CAST(" + std::to_string(int64_t{1} << (8 * b)) + " AS BIGINT)";
  }
  mantissa += ")";
  const std::string two = "CAST(2 AS DOUBLE PRECISION)";
  return "(CASE WHEN length(e.vals) < " + std::to_string(at + 8) + " OR " + exponent +
         " = 2047 THEN NULL WHEN " + exponent + " = 0 THEN " + mantissa + " * pow(" + two +
         ", -1074) ELSE (" + mantissa + " + 4503599627370496) * pow(" + two + ", " + exponent +
         " - 1075) END * (CASE WHEN " + byte(7) + " >= 128 THEN -1 ELSE 1 END))";
}

std::string ViewName(const telemetry::LogType& type) {
  return type.kind == LogKind::Realtime ? "realtime_frames" : std::string(type.key) + "_entries";
}

std::string RealtimeView(const ViewWords& words) {
  std::string columns;
  for (const FieldEntry& field : telemetry::FieldCatalogue::Entries()) {
    if (field.log != LogKind::Realtime || field.element < 0) continue;
    const std::string text = words.column(field.element);
    columns += ",\n  " + (field.text ? text : words.number(text)) + " AS " + Quoted(field.caption);
  }
  return "SELECT " + words.utc("f.time") + " AS time, " + words.stationNames("f.stations") +
         " AS stations" + columns + "\nFROM (SELECT f.*, " + words.fields() +
         " AS fields FROM frames f) AS f";
}

std::string EntryView(const ViewWords& words, LogKind log) {
  std::string columns;
  for (const FieldEntry& field : telemetry::FieldCatalogue::Entries()) {
    if (field.log != log) continue;
    columns += ",\n  " +
               (field.element < 0 ? std::string(words.label) : EntryValue(words, field.element)) +
               " AS " + Quoted(field.caption);
  }
  return "SELECT " + words.utc("e.time") + " AS time" + columns +
         "\nFROM entries e WHERE e.kind = " + std::to_string(LogNumber(log));
}

}  // namespace

void MakeReadingViews(Database& database) {
  const ViewWords& words = WordsFor(database.SqlDialect());
  if (!words.prelude.empty()) database.Execute(words.prelude);
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    const std::string name = ViewName(type);
    database.Execute("DROP VIEW IF EXISTS " + name);
    const std::string query =
        type.kind == LogKind::Realtime ? RealtimeView(words) : EntryView(words, type.kind);
    database.Execute("CREATE VIEW " + name + " AS " + query);
  }
}

}  // namespace archive
