#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "archive/Database.h"
#include "telemetry/LogKind.h"

namespace archive {

// After a file's records changed the 10-minute buckets at these starts: counts again, from the
// records, the buckets of every channel of the log there (and of the records whose delta or rate
// looks back into them), then the hours and days that hold them. Only where a channel's reduced
// data is derived already; the derivation pass does the rest. Within the file's transaction.
void UpdateChannelBuckets(Database& database, telemetry::LogKind log,
                          const std::vector<int64_t>& touched);

// Derives the reduced data of every channel not yet derived over all records, a day of records
// at a time, each day in a transaction of its own that moves the channel's derived_until on:
// stopped (stop set between days) it goes on from there next time. progress(done) tells the share
// done. True when every channel is derived.
using DerivationProgress = std::function<void(double done)>;
bool DeriveChannelBuckets(Database& database, const DerivationProgress& progress,
                          const std::atomic<bool>* stop);

}  // namespace archive
