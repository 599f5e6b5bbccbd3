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

// Everything an archive holds, as lines of text, for comparing two archives. Sums are written
// with the given number of significant digits (17: exactly).
std::vector<std::string> ArchiveContents(archive::Archive& archive, int sumDigits = 17);

// An archive file in a test's folder.
class ArchiveTest : public ::testing::Test {
 protected:
  TempFolder folder;
  std::unique_ptr<archive::Archive> Open(const std::string& name = "archive.sqlite") {
    return archive::Archive::OpenSqlite(folder.PathOf(name));
  }
  archive::ImportSummary Import(archive::Archive& archive, const std::vector<std::string>& folders,
                                archive::ImportOptions options = {}) {
    QuietImport quiet;
    return archive.Import(folders, options, quiet);
  }
};
