/*
 * Fills a reusable batch with the marker lines of a real-time log. Each line is copied and split
 * into its time, the place and hash of its payload, and the values of its series.
 */
#include "SightingBatch.h"

#include "RealtimeColumns.h"
#include "SeriesLayout.h"
#include "telemetry/UtcTime.h"

namespace archive {
namespace {

constexpr std::string_view kMarker = "QUOLAR-1";

void Split(Sighting& sighting) {
  // A sighting is reused, so what an earlier line set is cleared first. payloadAt and payloadSize
  // keep old values when there is no payload.
  sighting.time.reset();
  sighting.hasPayload = false;
  ForEachRealtimeColumn(sighting.line, [&sighting](int c, std::string_view text) {
    if (c == 2) sighting.time = telemetry::ParseUtcTime(text);
    if (c != telemetry::kPayloadField || text.empty()) return;
    sighting.hasPayload = true;
    // text views sighting.line itself, so the difference is the payload's offset within the stored
    // copy.
    sighting.payloadAt = static_cast<size_t>(text.data() - sighting.line.data());
    sighting.payloadSize = text.size();
    sighting.payloadHash = PayloadHash(text);
  });
  RealtimeSeriesValues(sighting.line, sighting.values);
}

}  // namespace

bool FillSightings(telemetry::LineReader& reader, SightingBatch& batch,
                   std::vector<uint64_t>& overlong) {
  batch.count = 0;
  std::string_view line;
  while (batch.count < SightingBatch::kLines) {
    if (!reader.Next(line)) return false;
    const uint64_t number = reader.LineNumber();
    // Tested before the header, so an overlong first line is reported too.
    if (reader.Overlong()) {
      overlong.push_back(number);
      continue;
    }
    if (number == 1 || line.find(kMarker) == std::string_view::npos) continue;
    Sighting& sighting = batch.sightings[batch.count++];
    sighting.lineNumber = number;
    sighting.line.assign(line);
    Split(sighting);
  }
  return true;
}

}  // namespace archive
