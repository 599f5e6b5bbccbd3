/*
 * StoreWriter passes each write through to the store it holds: the capacity, the realtime frame of
 * a slot, and the time label and value row of a slot in a log, plus dropping a log's oldest slots.
 */
#include "telemetry/TableWriter.h"

#include <algorithm>

#include "telemetry/LogTypes.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

int32_t StoreWriter::Capacity() const { return store_.Capacity(); }

RealtimeRecord& StoreWriter::Frame(int32_t slot) { return store_.WritableRealtime(slot); }

void StoreWriter::Label(LogKind log, int32_t slot, std::string_view label) {
  store_.WritableLabel(log, slot).assign(label);
}

double* StoreWriter::Values(LogKind log, int32_t slot) { return store_.WritableValues(log, slot); }

void StoreWriter::MoveValues(LogKind log, int32_t from, int32_t to) {
  double* target = store_.WritableValues(log, to);  // may grow the table: before from
  const double* source = store_.WritableValues(log, from);
  // Copies valueCount + 1 doubles, which is the full row the store keeps for each slot of this
  // log, and leaves the row at from as it was.
  std::copy_n(source, TypeOf(log).valueCount + 1, target);
}

void StoreWriter::DropOldest(LogKind log, int32_t n) { store_.DropOldest(log, n); }

}  // namespace telemetry
