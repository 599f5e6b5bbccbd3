/*
 * Keeps the archive's rows of the files table, one row per reading of a log path, with its
 * generation, read cursor and a digest of the bytes already read. FileRowsOf and IsKnownFile find
 * rows by the hashed PathKey and then by the exact path. AddFileRow starts a new reading at offset
 * 0, and KeepPlace later stores where it stopped. HeadOf and DigestBefore hash the first and last
 * bytes before that place, so a later import can tell whether the file still holds what was read.
 */
#include "FileRows.h"

#include <xxhash.h>

#include <algorithm>
#include <bit>

namespace archive {
namespace {

// The bytes a digest takes from the start and from before the place: enough to tell a log
// written anew from the one read before, cheap to read again for every known log of an import.
constexpr uint64_t kDigestBytes = 16384;

// The bit cast keeps all 64 bits, so hashes and inode numbers above INT64_MAX are stored as
// negative integers and are cast back unchanged when read.
int64_t AsInteger(uint64_t value) { return std::bit_cast<int64_t>(value); }

void RowsAt(Database& database, const std::string& path, std::vector<FileRow>& rows) {
  // The key only narrows the search, and comparing the path as well keeps two paths with the same
  // key apart.
  auto find = database.Prepare(
      "SELECT id, generation, device, inode, read_offset, lines_taken, read_digest FROM files "
      "WHERE path_key = ? AND path = ? ORDER BY generation DESC, id DESC");
  find->Bind(1, PathKey(path));
  find->Bind(2, std::string_view(path));
  while (find->Step()) {
    FileRow& row = rows.emplace_back();
    row.id = find->Integer(0);
    row.path = path;
    row.generation = find->Integer(1);
    row.cursor.identity = telemetry::FileIdentity{std::bit_cast<uint64_t>(find->Integer(2)),
                                                  std::bit_cast<uint64_t>(find->Integer(3))};
    row.cursor.readOffset = static_cast<uint64_t>(find->Integer(4));
    row.cursor.linesTaken = static_cast<uint64_t>(find->Integer(5));
    // A null digest leaves the field empty, which callers treat as a row without a digest.
    if (!find->IsNull(6)) row.digest = std::bit_cast<uint64_t>(find->Integer(6));
  }
}

}  // namespace

int64_t PathKey(std::string_view path) { return AsInteger(XXH3_64bits(path.data(), path.size())); }

std::vector<FileRow> FileRowsOf(Database& database, const LogFile& file) {
  std::vector<FileRow> rows;
  RowsAt(database, file.path, rows);
  // Rows of the former path come after those of the path, so the front row belongs to the current
  // path whenever it has any.
  if (!file.formerPath.empty() && file.formerPath != file.path)
    RowsAt(database, file.formerPath, rows);
  return rows;
}

bool IsKnownFile(Database& database, const LogFile& file) {
  auto find = database.Prepare("SELECT 1 FROM files WHERE path_key = ? AND path = ? LIMIT 1");
  for (const std::string& path : {file.path, file.formerPath}) {
    if (path.empty()) continue;
    find->Reset();
    find->Bind(1, PathKey(path));
    find->Bind(2, std::string_view(path));
    if (find->Step()) return true;
  }
  return false;
}

int64_t AddFileRow(Database& database, const LogFile& file, const std::vector<FileRow>& former,
                   const telemetry::FileIdentity& identity, telemetry::LogKind log,
                   int64_t stationId) {
  int64_t generation = 0;
  for (const FileRow& row : former) {
    // Only rows of the current path raise the generation. For example, rows of generations 0 and 2
    // give 3, and rows found only under the former path give 0.
    if (row.path == file.path) generation = std::max(generation, row.generation + 1);
  }
  // Numbered here, under the writer's turn, as frames are.
  auto last = database.Prepare("SELECT MAX(id) FROM files");
  const int64_t id = last->Step() ? last->Integer(0) + 1 : 1;
  auto add = database.Prepare(
      "INSERT INTO files (id, path, path_key, generation, device, inode, kind, station_id, "
      "read_offset, lines_taken) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)");
  add->Bind(1, id);
  add->Bind(2, std::string_view(file.path));
  add->Bind(3, PathKey(file.path));
  add->Bind(4, generation);
  add->Bind(5, AsInteger(identity.device));
  add->Bind(6, AsInteger(identity.number));
  add->Bind(7, static_cast<int64_t>(telemetry::IndexOf(log)));
  add->Bind(8, stationId);
  add->Step();
  return id;
}

void KeepPlace(Database& database, int64_t fileId, uint64_t place, uint64_t linesTaken,
               uint64_t digest) {
  auto keep = database.Prepare(
      "UPDATE files SET read_offset = ?, lines_taken = ?, read_digest = ? WHERE id = ?");
  keep->Bind(1, static_cast<int64_t>(place));
  keep->Bind(2, static_cast<int64_t>(linesTaken));
  keep->Bind(3, AsInteger(digest));
  keep->Bind(4, fileId);
  keep->Step();
}

std::string HeadOf(telemetry::LineReader& reader) {
  std::string head;
  reader.BytesAt(0, kDigestBytes, head);
  return head;
}

std::optional<uint64_t> DigestBefore(telemetry::LineReader& reader, uint64_t place,
                                     std::string_view head) {
  // At place 50000 the digest takes bytes 0 to 16384 and 33616 to 50000. At place 1000 it takes
  // the same 1000 bytes twice.
  const auto taken = static_cast<size_t>(std::min(place, kDigestBytes));
  std::string read;
  if (head.size() >= taken) {
    head = head.substr(0, taken);
  } else if (reader.BytesAt(0, taken, read)) {
    head = read;
  } else {
    return std::nullopt;
  }
  std::string tail;
  // Because taken never exceeds place, place minus taken cannot underflow.
  if (!reader.BytesAt(place - taken, taken, tail)) return std::nullopt;
  std::string bytes(head);
  bytes += tail;
  // Seeding with place makes equal bytes digested at different places give different results.
  return XXH3_64bits_withSeed(bytes.data(), bytes.size(), place);
}

}  // namespace archive
