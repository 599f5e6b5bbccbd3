#pragma once

#include "channels/ChannelInputs.h"
#include "channels/ChannelValues.h"
#include "document/DocumentChange.h"
#include "telemetry/TelemetryStore.h"

namespace document {

// Brings the channels' values up to date with a change of the store: for each log, the slots
// from its first changed one to the last stored one, nothing else. Values kept for the slots
// before stay, so delta and rate of the first new record use the last old one.
void UpdateChannelValues(channels::ChannelValues& values, const channels::ChannelInputs& inputs,
                         const telemetry::TelemetryStore& store, const DocumentChange& change);

}  // namespace document
