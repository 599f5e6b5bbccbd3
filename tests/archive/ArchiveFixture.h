#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LogLines.h"
#include "TempFolder.h"
#include "archive/Archive.h"
#include "telemetry/UtcTime.h"

// 2017-03-02 12:00:00 UTC, the time the tests' frames are placed around.
inline constexpr double kNoon = 1488456000;

// The time offset seconds after noon as the logs write it; "no time" for NaN.
inline std::string TimeAt(double offset) {
  return std::isnan(offset) ? "no time" : telemetry::PlainUtcTime(kNoon + offset);
}

// A frame as a test writes it: its time from noon, its payload, and a tag in column 0 that
// tells its line from another station's line of the same frame.
struct TestFrame {
  double offset;
  std::string payload;
  std::string tag = "0";
};

inline std::string RealtimeLog(const std::vector<TestFrame>& frames) {
  std::string log = std::string(kHeaderLine) + "\r\n";
  for (const TestFrame& f : frames) {
    log += MarkerLine({{0, f.tag}, {2, TimeAt(f.offset)}, {68, f.payload}}) + "\r\n";
  }
  return log;
}

// Writes <folder>/<station>/<name> with the bytes and returns its path.
inline std::string WriteIn(const TempFolder& folder, const std::string& station,
                           const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(folder.PathOf(station));
  return folder.Write(station + "/" + name, bytes);
}

class QuietImport : public archive::ImportListener {};

// The databases every archive test runs on.
enum class Backend { Sqlite, Postgres };
inline const auto kBackends = ::testing::Values(Backend::Sqlite, Backend::Postgres);
std::string BackendName(Backend backend);
inline void PrintTo(Backend backend, std::ostream* out) { *out << BackendName(backend); }

// Everything an archive holds, as lines of text, for comparing two archives (of either kind).
std::vector<std::string> ArchiveContents(archive::Archive& archive);

// The names of the stations in a station-set column ("1,4"), as a subquery giving "east+west".
std::string StationNamesOf(archive::Database& database, const std::string& column);

// Archives in a test's folder (SQLite) or in schemas of their own on the test command's
// PostgreSQL server, which QUOLAR_TEST_POSTGRES names (scripts/with-postgres.sh sets it; the
// test command runs every test inside that script). Without it, a PostgreSQL case fails; set to
// "off", the PostgreSQL cases are skipped on purpose, for a quick run of the SQLite cases alone.
class ArchiveFixture : public ::testing::Test {
 protected:
  void UseBackend(Backend kind);
  void TearDown() override;

  // The target of the archive called name in this test: a file path or a connection text.
  // Make the targets a child process uses before forking it.
  std::string Target(const std::string& name = "archive.sqlite");
  std::unique_ptr<archive::Archive> Open(const std::string& name = "archive.sqlite") {
    return archive::Archive::Open(Target(name), archive::IfMissing::Make);
  }
  std::unique_ptr<archive::Database> OpenDatabase(const std::string& name = "archive.sqlite") {
    return archive::OpenDatabase(Target(name));
  }
  archive::ImportSummary Import(archive::Archive& archive, const std::vector<std::string>& folders,
                                archive::ImportOptions options = {}) {
    QuietImport quiet;
    return archive.Import(folders, options, quiet);
  }
  // The server's connection text, for tests of connections themselves.
  std::string ServerConnection() const { return server_; }

  TempFolder folder;
  Backend backend = Backend::Sqlite;

 private:
  std::string server_;
  std::unique_ptr<archive::Database> admin_;
  std::map<std::string, std::string> schemas_;  // archive name: schema
};

class ArchiveTest : public ArchiveFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { UseBackend(GetParam()); }
};
