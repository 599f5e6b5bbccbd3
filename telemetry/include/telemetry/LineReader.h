#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/FileIdentity.h"

namespace telemetry {

class RegularFile;

// Where reading a file stopped, so that a later reader takes only what was appended since.
struct FileCursor {
  std::optional<FileIdentity> identity;  // of the file read; nothing before it was first read
  uint64_t readOffset = 0;               // bytes read from the file's start
  std::string pending;                   // bytes read but not taken: an unfinished last line
  uint64_t linesTaken = 0;               // lines taken since the file's start
};

// What a reader does with a last line that has no line ending yet (nor, after a CR, the byte
// that tells whether an LF follows). A file read once takes it; a file that is followed holds
// it back, as the receiving program may be in the middle of writing it.
enum class UnfinishedLine { Take, HoldBack };

// Reads a file line by line. CR LF, a bare LF and a bare CR each end a line; the ending is not
// part of the line. Only regular files are read: a folder, a FIFO or a device reads as a file
// that cannot be opened, so a reader never blocks on it.
class LineReader {
 public:
  // The whole file from its start; a last line without an ending is a line.
  explicit LineReader(const std::string& path);
  // Resumes where cursor stopped and moves it on as lines are taken; the cursor is complete
  // once the reader is destroyed. A file smaller than the bytes already read, or another file
  // than the one read before, is read from its start: Restarted() says so.
  LineReader(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished);
  // The same, with lines longer than maxLineBytes passed over without being held in memory:
  // Next gives each as an empty line and Overlong() says so. An unfinished one that is held back
  // is read again from its start by the next reader.
  LineReader(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
             uint64_t maxLineBytes);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool IsOpen() const;
  bool Restarted() const { return restarted_; }
  // Reads the file from its start from now on, as if it had been replaced (Restarted() says so).
  void Restart();
  // The next line, valid until the next call; false at the end of what there is to take.
  bool Next(std::string_view& line);
  // The number of the line Next gave last, counted from the file's start (1 for its first).
  uint64_t LineNumber() const { return cursor_->linesTaken; }
  // The offset just past the last line taken: where the next reader will take its first line.
  uint64_t Place() const { return cursor_->readOffset - (end_ - begin_); }
  // Whether the line Next gave last was longer than the limit (and given empty).
  bool Overlong() const { return overlong_; }
  // Bytes read from the file by this reader.
  uint64_t BytesRead() const { return bytesRead_; }
  // size bytes of the open file from offset, without moving the reading on; false when the file
  // holds fewer (bytes then holds those there are) or cannot be read.
  bool BytesAt(uint64_t offset, size_t size, std::string& bytes);

 private:
  bool Fill();

  FileCursor ownCursor_;
  FileCursor* cursor_;
  UnfinishedLine unfinished_;
  uint64_t maxLineBytes_ = 0;  // 0: no limit
  std::unique_ptr<RegularFile> file_;
  bool restarted_ = false;
  bool eof_ = false;
  bool overlong_ = false;
  uint64_t bytesRead_ = 0;
  std::vector<char> buffer_;
  size_t begin_ = 0;  // start of unread data in buffer_
  size_t end_ = 0;    // end of valid data in buffer_
};

}  // namespace telemetry
