#pragma once

#include <cstdint>

namespace telemetry {

// What tells one file from another at the same path: a log that was replaced (renamed over,
// or deleted and written anew) has another identity than the one read before.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t number = 0;  // the inode, or the platform's file index
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileStatus {
  uint64_t size = 0;
  FileIdentity identity;
};

}  // namespace telemetry
