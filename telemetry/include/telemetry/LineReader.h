#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace telemetry {

class RegularFile;

// Reads a file line by line in one pass. CR LF, a bare LF and a bare CR each end a line; the
// ending is not part of the line. Only regular files are read: a folder, a FIFO or a device reads
// as a file that cannot be opened, so a reader never blocks on it.
class LineReader {
 public:
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool IsOpen() const;
  // The next line, valid until the next call; false at the end of the file.
  bool Next(std::string_view& line);

 private:
  bool Fill();

  std::unique_ptr<RegularFile> file_;
  bool eof_ = false;
  std::vector<char> buffer_;
  size_t begin_ = 0;  // start of unread data in buffer_
  size_t end_ = 0;    // end of valid data in buffer_
};

}  // namespace telemetry
