#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "SightingBatch.h"
#include "telemetry/LineReader.h"

namespace archive {

// The first batch of a real-time log as read from its start, where that reading stopped and the
// digest of what lay before, by which the import tells whether the file still holds it.
struct PrefetchedLines {
  const SightingBatch* batch = nullptr;
  telemetry::FileCursor cursor;
  uint64_t digest = 0;
  std::vector<uint64_t> overlong;  // lines passed over for their length
};

// Reads the first batch of the next real-time log of an import on a thread of its own, while
// the files before it are imported: the log of a pass or of a day fits in one batch, so most
// logs are read and split before their turn. A log the archive knows already is read again from
// where its last import stopped, and what was read ahead of it is let go.
class LogPrefetch {
 public:
  LogPrefetch() = default;
  ~LogPrefetch();
  LogPrefetch(const LogPrefetch&) = delete;
  LogPrefetch& operator=(const LogPrefetch&) = delete;

  // Begins reading path, once what was read before has been taken.
  void Start(const std::string& path);
  // What was read of path, valid until the next Take; nothing when another path was read or the
  // file could not be opened. A fault of the reading thread is thrown here.
  std::optional<PrefetchedLines> Take(const std::string& path);

 private:
  void Read();
  void Wait();

  std::string path_;
  std::thread thread_;
  // One batch is filled while the one taken last is merged.
  SightingBatch batches_[2];
  size_t filling_ = 0;
  bool opened_ = false;
  telemetry::FileCursor cursor_;
  uint64_t digest_ = 0;
  std::vector<uint64_t> overlong_;
  std::exception_ptr fault_;
};

}  // namespace archive
