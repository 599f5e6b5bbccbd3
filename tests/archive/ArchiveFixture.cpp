#include "ArchiveFixture.h"

#include <algorithm>
#include <cinttypes>

namespace {

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

std::string Number(double value, int digits = 17) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

void Rows(archive::Database& database, const std::string& table, std::string_view sql,
          const std::vector<char>& kinds, std::vector<std::string>& out, int sumDigits) {
  auto rows = database.Prepare(sql);
  std::vector<std::string> lines;
  while (rows->Step()) {
    std::string line = table;
    for (size_t c = 0; c < kinds.size(); ++c) {
      line += ' ';
      if (rows->IsNull(static_cast<int>(c))) {
        line += "NULL";
      } else if (kinds[c] == 'r') {
        line += Number(rows->Real(static_cast<int>(c)));
      } else if (kinds[c] == 'b') {
        line += Hex(rows->Bytes(static_cast<int>(c)));
      } else if (kinds[c] == 'l') {  // a frame's line: its first column and a digest of the rest
        const std::string_view bytes = rows->Bytes(static_cast<int>(c));
        line += std::string(bytes.substr(0, bytes.find(','))) + "#" +
                std::to_string(std::hash<std::string_view>()(bytes));
      } else if (kinds[c] == 's') {  // a row of stats: four doubles a series
        const std::string_view bytes = rows->Bytes(static_cast<int>(c));
        for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
          double value = 0;
          std::memcpy(&value, bytes.data() + at, 8);
          line += Number(value, (at / 8) % 4 == 3 ? sumDigits : 17) + ",";
        }
      } else {
        line += std::string(rows->Bytes(static_cast<int>(c)));
      }
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  out.insert(out.end(), lines.begin(), lines.end());
}

// Station ids as names, so that archives whose stations were numbered in another order compare.
constexpr char kStationNames[] =
    "(SELECT GROUP_CONCAT(name, '+') FROM (SELECT name FROM stations WHERE ',' || %s || ',' "
    "LIKE '%%,' || id || ',%%' ORDER BY name))";

std::string Names(const char* column) {
  char text[512];
  std::snprintf(text, sizeof text, kStationNames, column);
  return text;
}

}  // namespace

std::vector<std::string> ArchiveContents(archive::Archive& archive, int sumDigits) {
  archive::Database& db = archive.Db();
  std::vector<std::string> out;
  Rows(db, "frame", "SELECT time, last_time, " + Names("frames.stations") + ", line FROM frames",
       {'r', 'r', 't', 'l'}, out, sumDigits);
  Rows(db, "sighting",
       "SELECT files.path, sightings.line_number, frames.time, frames.line FROM sightings "
       "JOIN files ON files.id = sightings.file_id JOIN frames ON frames.id = sightings.frame_id",
       {'t', 't', 'r', 'l'}, out, sumDigits);
  Rows(db, "file",
       "SELECT path, kind, read_offset, lines_taken, (SELECT name FROM stations WHERE id = "
       "station_id) FROM files",
       {'t', 't', 't', 't', 't'}, out, sumDigits);
  Rows(db, "entry", "SELECT kind, time_label, vals, time FROM entries", {'t', 'b', 'b', 'r'}, out,
       sumDigits);
  Rows(db, "segment",
       "SELECT start_time, end_time, frames, " + Names("segments.stations") + " FROM segments",
       {'r', 'r', 't', 't'}, out, sumDigits);
  Rows(db, "bucket", "SELECT log, level, start_time, stats FROM buckets", {'t', 't', 't', 's'}, out,
       sumDigits);
  return out;
}
