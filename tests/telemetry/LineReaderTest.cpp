#include <gtest/gtest.h>

#include "SpecialFiles.h"
#include "TempFolder.h"
#include "telemetry/LineReader.h"

using telemetry::LineReader;

namespace {

std::vector<std::string> ReadAll(const std::string& path) {
  LineReader reader(path);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

}  // namespace

TEST(LineReader, EveryLineEndingEndsALine) {
  TempFolder folder;
  const struct {
    const char* bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"", {}},
      {"x", {"x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(folder.Write("lines.log", c.bytes)), c.lines) << c.bytes;
  }
}

TEST(LineReader, LongLinesAndACrLfSplitAcrossReads) {
  TempFolder folder;
  // 65535 bytes then CR: the CR is the last byte of the first read, its LF the first of the next.
  const std::string first(65535, 'x');
  const std::string huge(1 << 20, 'y');
  const auto lines = ReadAll(folder.Write("long.log", first + "\r\n" + huge + "\r\nend"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], huge);
  EXPECT_EQ(lines[2], "end");
}

TEST(LineReader, PathsAreUtf8) {
  TempFolder folder;
  EXPECT_EQ(ReadAll(folder.Write("مرور é.log", "a\r\nb")), (std::vector<std::string>{"a", "b"}));
}

TEST(LineReader, OnlyRegularFilesAreRead) {
  TempFolder folder;
  EXPECT_FALSE(LineReader(folder.PathOf("missing.log")).IsOpen());
  EXPECT_FALSE(LineReader(folder.Path()).IsOpen());
  const Pipe pipe(folder, "pipe.log");
  EXPECT_FALSE(LineReader(pipe.Path()).IsOpen());  // and does not block waiting for a writer
  EXPECT_FALSE(LineReader(DevicePath()).IsOpen());
}
