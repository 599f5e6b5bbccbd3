#pragma once

#include <functional>

#include "ArchiveChannels.h"
#include "RecordScan.h"
#include "channels/ChannelValues.h"

namespace archive {

// Every record of a log within the range, in the archive's order of records, with the values of
// every channel of that log: visit(time, values, slot), the value of channel k being
// values.Of(k)[slot - 1]. Each record's values are those of an evaluation over all the
// archive's records in that order: the records are evaluated in runs, each begun as many records
// early as the channels look back.
using ChannelRecordVisit =
    std::function<void(double time, const channels::ChannelValues& values, int slot)>;
void ForEachChannelRecord(Database& database, const ArchiveChannels& channels,
                          telemetry::LogKind log, const TimeRange& range,
                          const ChannelRecordVisit& visit);

}  // namespace archive
