#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "telemetry/FileIdentity.h"

namespace telemetry {

// The core's only contact with the platform's files; a port replaces FileAccess.cpp alone.
// Only regular files are opened: a folder, a FIFO or a device reads as a file that cannot be
// opened, and opening never waits for a FIFO's writer.
class RegularFile {
 public:
  RegularFile() = default;
  explicit RegularFile(const std::string& path);
  ~RegularFile() { Close(); }
  RegularFile(RegularFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
  RegularFile& operator=(RegularFile&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
  }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool IsOpen() const { return handle_ >= 0; }
  // Up to size bytes from the current position; 0 at the end of the file or on a read error.
  size_t Read(char* buffer, size_t size);
  // Up to size bytes from offset; the position stays where it was.
  size_t ReadAt(uint64_t offset, char* buffer, size_t size);
  // Moves the position to offset bytes from the start.
  bool Seek(uint64_t offset);
  // Size and identity of the open file as they are now.
  std::optional<FileStatus> Status() const;
  void Close();

 private:
  intptr_t handle_ = -1;
};

// Size and identity of the regular file at path; nothing when it is missing or not regular.
std::optional<FileStatus> StatusOf(const std::string& path);

}  // namespace telemetry
