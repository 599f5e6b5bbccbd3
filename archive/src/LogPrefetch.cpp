/*
 * Reads a real-time log ahead on a thread of its own, so that the import can take its first batch,
 * its stopping place and the digest of what lay before that place without reading the file itself.
 * Start joins any earlier reading before it resets the shared fields, and Take joins the reading
 * before it looks at them, so the two threads never use those fields at once.
 */
#include "LogPrefetch.h"

#include <utility>

#include "FileRows.h"

namespace archive {

LogPrefetch::~LogPrefetch() { Wait(); }

void LogPrefetch::Wait() {
  if (thread_.joinable()) thread_.join();
}

void LogPrefetch::Start(const std::string& path) {
  Wait();
  path_ = path;
  // Switches to the other batch, so that the batch handed out by the last Take stays untouched
  // while this one fills.
  filling_ = 1 - filling_;
  opened_ = false;
  cursor_ = {};
  overlong_.clear();
  fault_ = nullptr;
  thread_ = std::thread(&LogPrefetch::Read, this);
}

void LogPrefetch::Read() {
  try {
    // Destroyed before the thread ends, so that the cursor is complete.
    telemetry::LineReader reader(path_, cursor_, telemetry::UnfinishedLine::HoldBack, kLongestLine);
    if (!reader.IsOpen()) return;
    FillSightings(reader, batches_[filling_], overlong_);
    const std::optional<uint64_t> digest = DigestBefore(reader, reader.Place());
    // When the file cannot be opened or its digest cannot be had, opened_ stays false and Take
    // returns nothing.
    if (!digest) return;
    digest_ = *digest;
    opened_ = true;
  } catch (...) {
    fault_ = std::current_exception();
  }
}

std::optional<PrefetchedLines> LogPrefetch::Take(const std::string& path) {
  Wait();
  // A fault is thrown once: exchange clears it, so a later Take does not throw it again.
  if (fault_ != nullptr) std::rethrow_exception(std::exchange(fault_, nullptr));
  if (path != path_ || !opened_) return std::nullopt;
  path_.clear();  // taken once
  return PrefetchedLines{&batches_[filling_], cursor_, digest_, overlong_};
}

}  // namespace archive
