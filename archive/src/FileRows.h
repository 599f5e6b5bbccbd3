#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/Database.h"
#include "telemetry/LineReader.h"
#include "telemetry/LogKind.h"

namespace archive {

// A log as an import takes it: the path it was found under (shown in messages) and the path the
// archive knows it by, the same for every spelling of its folder (resolved, without links).
struct LogFile {
  std::string shown;
  std::string path;
  // A path an older program may have kept it under: the spelling it was found under.
  std::string formerPath;
};

// What the archive keeps of one reading of a file: where the reading stopped and a digest of
// what lay before (its first and last bytes), by which a file with other content at the same
// path, or at the same inode, is told from the file read before.
struct FileRow {
  int64_t id = 0;
  std::string path;
  int64_t generation = 0;  // the readings of a path from its start, counted from 0
  telemetry::FileCursor cursor;
  std::optional<uint64_t> digest;  // nothing: kept by an older program
};

// The readings of a log, the newest first.
std::vector<FileRow> FileRowsOf(Database& database, const LogFile& file);
// Whether an import took the log before.
bool IsKnownFile(Database& database, const LogFile& file);

// A new reading of the log from its start, under the next generation of its path.
int64_t AddFileRow(Database& database, const LogFile& file, const std::vector<FileRow>& former,
                   const telemetry::FileIdentity& identity, telemetry::LogKind log,
                   int64_t stationId);
// Where the reading stopped, with the digest of what lies before.
void KeepPlace(Database& database, int64_t fileId, uint64_t place, uint64_t linesTaken,
               uint64_t digest);

// The first bytes of the file the reader has open, as a digest takes them: taken when a reading
// begins, so that a file written anew while it is read is not taken for what was read.
std::string HeadOf(telemetry::LineReader& reader);
// The digest of the bytes before place in the file the reader has open (its first bytes those of
// head where head holds them); nothing when the file holds fewer.
std::optional<uint64_t> DigestBefore(telemetry::LineReader& reader, uint64_t place,
                                     std::string_view head = {});

// The key under which a path is found: paths may be too long for a database's index.
int64_t PathKey(std::string_view path);

}  // namespace archive
