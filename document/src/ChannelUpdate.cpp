/*
 * Brings computed channel values up to date after a change, for each log kind from the first slot
 * the change names up to the records now stored.
 */
#include "document/ChannelUpdate.h"

#include "telemetry/LogTypes.h"

namespace document {

void UpdateChannelValues(channels::ChannelValues& values, const channels::ChannelInputs& inputs,
                         const telemetry::TelemetryStore& store, const DocumentChange& change) {
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    const int first = change.FirstChangedSlot(type.kind);
    // A first slot of 0 means nothing of this log changed, so its channels are left as they are.
    if (first != 0) values.Update(inputs, type.kind, first, store.StoredCount(type.kind));
  }
}

}  // namespace document
