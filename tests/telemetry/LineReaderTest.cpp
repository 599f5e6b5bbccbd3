/*
 * Tests for LineReader. It splits a file's bytes into lines at CR LF, LF or a lone CR, and opens
 * only regular files. It can resume from a FileCursor as a file grows, holding back an unfinished
 * last line until asked to take it. It reads again from the start when the file shrinks or is
 * replaced, and it passes over lines longer than a limit. BytesAt reads at an offset without
 * moving the line reading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PipesAndDevices.h"
#include "TempFolder.h"
#include "telemetry/LineReader.h"

using telemetry::FileCursor;
using telemetry::LineReader;
using telemetry::UnfinishedLine;

namespace {

// Reads the file in one pass with no cursor, copying each line out of its view.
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
  // CR LF is one ending but LF CR is two, so "a\n\rb" gives an empty line in between. A final
  // ending adds no empty line, an empty file gives no lines, and a last line without an ending is
  // still returned.
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(folder.Write("lines.log", c.bytes)), c.lines) << c.bytes;
  }
}

TEST(LineReader, LongLinesAndACrLfSplitAcrossReads) {
  TempFolder folder;
  // 65535 bytes then CR: the CR is the last byte of the first read, its LF the first of the next.
  const std::string first(65535, 'x');
  // This line spans many reads, and the test checks that it is joined whole.
  const std::string huge(1 << 20, 'y');
  const auto lines = ReadAll(folder.Write("long.log", first + "\r\n" + huge + "\r\nend"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], huge);
  EXPECT_EQ(lines[2], "end");
}

TEST(LineReader, PathsAreUtf8) {
  TempFolder folder;
  // The file name holds non-ASCII letters, so the path must reach the file system as UTF-8.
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

// A file written in two pieces, cut at every byte: reading from a cursor after each piece, and
// taking the unfinished last line only at the end, gives the lines of one read, each byte once.
TEST(LineReader, ResumingFromACursorGivesTheLinesOfOneRead) {
  TempFolder folder;
  // The texts mix every ending, put lone CRs at the end and CR LF pairs where a cut can split
  // them.
  const std::string texts[] = {"a\r\nbc\r\n", "a\rb\r\r\n\nc", "x\n\r\ny\r", "\r\r\n\n\r"};
  for (const std::string& text : texts) {
    const std::string path = folder.Write("whole.log", text);
    const auto whole = ReadAll(path);
    // cut runs from 0 to the full size, so both an empty first piece and an empty second piece are
    // tried.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      folder.Write("grown.log", text.substr(0, cut));
      FileCursor cursor;
      std::vector<std::string> lines;
      uint64_t bytes = 0;
      // Each take opens a new reader on the shared cursor; BytesRead is summed to prove each byte
      // is read once.
      const auto take = [&](UnfinishedLine unfinished) {
        LineReader reader(folder.PathOf("grown.log"), cursor, unfinished);
        std::string_view line;
        while (reader.Next(line)) lines.emplace_back(line);
        bytes += reader.BytesRead();
        EXPECT_FALSE(reader.Restarted());
      };
      // HoldBack keeps an unfinished last line, or a final CR that may still get its LF, in the
      // cursor. The second call reads the rest, and the Take call hands over what is still held,
      // such as the last line of "x\n\r\ny\r".
      take(UnfinishedLine::HoldBack);
      std::ofstream(folder.PathOf("grown.log"), std::ios::app | std::ios::binary)
          << text.substr(cut);
      take(UnfinishedLine::HoldBack);
      take(UnfinishedLine::Take);
      EXPECT_EQ(lines, whole) << "cut " << cut << " of " << text;
      EXPECT_EQ(bytes, text.size());
      // linesTaken counts the lines handed out over all three readers.
      EXPECT_EQ(cursor.linesTaken, whole.size());
    }
  }
}

TEST(LineReader, AShrunkOrReplacedFileIsReadFromItsStart) {
  TempFolder folder;
  const std::string path = folder.Write("log.log", "one\ntwo\n");
  FileCursor cursor;
  const auto lines = [&] {
    LineReader reader(path, cursor, UnfinishedLine::HoldBack);
    std::vector<std::string> taken;
    std::string_view line;
    while (reader.Next(line)) taken.emplace_back(line);
    // A marker line records whether the reader restarted.
    taken.push_back(reader.Restarted() ? "(restarted)" : "(went on)");
    return taken;
  };
  EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two", "(went on)"}));
  // "new\n" is 4 bytes against the 8 already read, so the shrink forces a read from the start.
  folder.Write("log.log", "new\n");
  EXPECT_EQ(lines(), (std::vector<std::string>{"new", "(restarted)"}));
  // "nine\n" is longer than "new\n", so by size alone it looks like growth; reading "nine" from
  // the start shows the reader notices the replaced file in another way.
  folder.Write("other.log", "nine\n");  // the same size, another file
  std::filesystem::rename(folder.PathOf("other.log"), path);
  EXPECT_EQ(lines(), (std::vector<std::string>{"nine", "(restarted)"}));
  std::filesystem::remove(path);
  EXPECT_EQ(lines(), (std::vector<std::string>{"(went on)"}));  // nothing to read: no restart
  // It is 1, not 4, because a restart counts lines again from the new reading: only "nine" counts.
  EXPECT_EQ(cursor.linesTaken, 1u);
}

namespace {

// overlong is set for a line the reader passed over; its text is then empty.
struct LimitedLine {
  std::string text;
  bool overlong;
  bool operator==(const LimitedLine&) const = default;
};
// gtest prints values with this; it shows at most 20 characters so that failures with
// 100000-character lines stay readable.
void PrintTo(const LimitedLine& l, std::ostream* out) {
  *out << (l.overlong ? "overlong" : "\"" + l.text.substr(0, 20) + "\"");
}

std::vector<LimitedLine> ReadLimited(const std::string& path, FileCursor& cursor,
                                     UnfinishedLine unfinished, uint64_t limit) {
  LineReader reader(path, cursor, unfinished, limit);
  std::vector<LimitedLine> lines;
  std::string_view line;
  while (reader.Next(line)) lines.push_back({std::string(line), reader.Overlong()});
  return lines;
}

}  // namespace

TEST(LineReader, LinesOverALimitArePassedOverWhereverTheyEnd) {
  TempFolder folder;
  const uint64_t limit = 100000;
  const std::string fits(limit, 'f');
  const std::string over(limit + 1, 'o');
  // 3 * 65536 + 7 = 196615 bytes.
  const std::string huge(3 * 65536 + 7, 'h');  // over the limit across several reads
  // Each line ending, and a CR LF split across the reads of a line over the limit.
  const std::string bytes =
      fits + "\r\n" + over + "\n" + huge + "\r" + "a\r\n" + std::string(131071, 'x') + "\r\nend";
  const std::string path = folder.Write("limited.log", bytes);
  FileCursor cursor;
  const std::vector<LimitedLine> lines = ReadLimited(path, cursor, UnfinishedLine::Take, limit);
  // A line of exactly the limit is kept. Each line over it still comes through, as empty text with
  // Overlong set, so six lines are counted.
  const std::vector<LimitedLine> expected = {{fits, false}, {"", true}, {"", true},
                                             {"a", false},  {"", true}, {"end", false}};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(cursor.linesTaken, 6u);
  // The offset reaches the file's end even though the overlong bytes were not kept.
  EXPECT_EQ(cursor.readOffset, bytes.size());
}

TEST(LineReader, AnUnfinishedLineOverTheLimitIsReadAgainFromItsStart) {
  TempFolder folder;
  const uint64_t limit = 1000;
  // 5000 'z's with no ending are already over the limit of 1000 while still unfinished.
  const std::string path = folder.Write("growing.log", "a\r\n" + std::string(5000, 'z'));
  FileCursor cursor;
  EXPECT_EQ(ReadLimited(path, cursor, UnfinishedLine::HoldBack, limit),
            (std::vector<LimitedLine>{{"a", false}}));
  EXPECT_EQ(cursor.readOffset - cursor.pending.size(), 3u);  // where the long line starts
  // Finishes the long line at 5001 'z's. It is read again from offset 3 and passed over as
  // overlong, then "b" follows.
  std::ofstream(path, std::ios::binary | std::ios::app) << "z\r\nb\r\n";
  EXPECT_EQ(ReadLimited(path, cursor, UnfinishedLine::HoldBack, limit),
            (std::vector<LimitedLine>{{"", true}, {"b", false}}));
  // Three lines: "a", the overlong one and "b".
  EXPECT_EQ(cursor.linesTaken, 3u);
}

TEST(LineReader, BytesAtLeaveTheReadingWhereItWasAndRestartReadsFromTheStart) {
  TempFolder folder;
  const std::string path = folder.Write("bytes.log", "first\r\nsecond\r\nthird\r\n");
  FileCursor cursor;
  LineReader reader(path, cursor, UnfinishedLine::HoldBack);
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  std::string bytes;
  // Offset 7 is just past "first\r\n", and 6 bytes cover "second".
  ASSERT_TRUE(reader.BytesAt(7, 6, bytes));
  EXPECT_EQ(bytes, "second");
  // Offset 20 plus 10 bytes runs past the 22-byte file, so the call fails.
  EXPECT_FALSE(reader.BytesAt(20, 10, bytes));  // beyond the end
  // The line reading goes on where it was, as if BytesAt had not been called.
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "second");
  reader.Restart();
  EXPECT_TRUE(reader.Restarted());
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "first");
  EXPECT_EQ(reader.LineNumber(), 1u);
}
