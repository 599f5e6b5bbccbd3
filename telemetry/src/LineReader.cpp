#include "telemetry/LineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace telemetry {
namespace {

constexpr size_t kChunk = 1 << 16;

int OpenRegularFile(const std::string& path) {
  // O_NONBLOCK so that opening a FIFO never waits for a writer; only regular files are kept.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

LineReader::LineReader(const std::string& path) : fd_(OpenRegularFile(path)) {
  if (fd_ >= 0) buffer_.resize(kChunk);
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::Fill() {
  if (eof_ || fd_ < 0) return false;
  if (begin_ > 0) {  // move the unread tail to the front before reading more
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() - end_ < kChunk / 2) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      end_ += static_cast<size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    eof_ = true;  // end of file or a read error: either way nothing more comes
    return false;
  }
}

bool LineReader::Next(std::string_view& line) {
  if (fd_ < 0) return false;
  size_t scan = begin_;
  for (;;) {
    const char* data = buffer_.data();
    size_t i = scan;
    while (i < end_ && data[i] != '\r' && data[i] != '\n') ++i;
    if (i < end_) {
      // A CR at the very end of the data may be the first half of CR LF: look further first.
      if (data[i] == '\r' && i + 1 == end_ && !eof_) {
        const size_t offset = i - begin_;
        if (Fill()) {
          scan = begin_ + offset;
          continue;
        }
        i = begin_ + offset;
        data = buffer_.data();
      }
      line = std::string_view(data + begin_, i - begin_);
      size_t next = i + 1;
      if (data[i] == '\r' && next < end_ && data[next] == '\n') ++next;
      begin_ = next;
      return true;
    }
    const size_t offset = i - begin_;
    if (!Fill()) {
      if (end_ == begin_) return false;
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);  // last line, no ending
      begin_ = end_;
      return true;
    }
    scan = begin_ + offset;
  }
}

}  // namespace telemetry
