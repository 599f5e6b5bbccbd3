/*
 * Opens only regular files for reading and reports their size and identity, using POSIX calls. A
 * RegularFile owns one descriptor: the constructor opens it, Read and ReadAt pull bytes, Seek
 * moves the position, and Status describes the open file while StatusOf describes a file by its
 * path.
 */
#include "FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace telemetry {
namespace {

// Identity is the device number paired with the inode number, both widened to 64 bits.
FileStatus StatusFrom(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_size),
          {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)}};
}

int OpenRegularFile(const std::string& path) {
  // O_NONBLOCK so that opening a FIFO never waits for a writer; only regular files are kept.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  // The file is now known to be regular, so blocking mode is restored for later reads.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

RegularFile::RegularFile(const std::string& path) : handle_(OpenRegularFile(path)) {}

void RegularFile::Close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

size_t RegularFile::Read(char* buffer, size_t size) {
  if (handle_ < 0) return 0;
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, size);
    if (got >= 0) return static_cast<size_t>(got);
    // EINTR means a signal cut the call short before any data came, so the read is tried again.
    if (errno != EINTR) return 0;  // a read error ends the file as its end would
  }
}

size_t RegularFile::ReadAt(uint64_t offset, char* buffer, size_t size) {
  if (handle_ < 0) return 0;
  const int fd = static_cast<int>(handle_);
  // The position is saved and restored afterwards, so ReadAt leaves Read's position as it was; if
  // it cannot be learned, nothing is read.
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0 || ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return 0;
  size_t got = 0;
  while (got < size) {
    const size_t more = Read(buffer + got, size - got);
    if (more == 0) break;
    got += more;
  }
  ::lseek(fd, position, SEEK_SET);
  return got;
}

bool RegularFile::Seek(uint64_t offset) {
  return handle_ >= 0 &&
         ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

std::optional<FileStatus> RegularFile::Status() const {
  struct stat info {};
  if (handle_ < 0 || ::fstat(static_cast<int>(handle_), &info) != 0) return std::nullopt;
  return StatusFrom(info);
}

std::optional<FileStatus> StatusOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return StatusFrom(info);
}

}  // namespace telemetry
