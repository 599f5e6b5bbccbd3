/*
 * Finds which real-time records are outside their limits, looking at both catalogued real-time
 * fields and computed channels, and builds the text that reports them. AppendOutOfLimitFlags keeps
 * one flag per stored slot, computing only the slots after the kept prefix. FindOutOfLimitRecord
 * scans those flags forward or backward and works out the full detail only for the record it stops
 * at. Both rely on RealtimeLimitedFields and VisitLimitStates, so fields and channels are judged
 * the same way everywhere. Flags must be appended before a search, because the search only sees
 * slots up to flags.size().
 */
#include "document/OutOfLimit.h"

#include <algorithm>
#include <cmath>

#include "telemetry/EscapedText.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/NumericValue.h"

namespace document {

using config::LimitState;

namespace {

// A real-time field with limits, looked up in the catalogue once rather than at every record.
struct LimitedField {
  int index;
  int element;
  const config::FieldLimits* limits;
};

std::vector<LimitedField> RealtimeLimitedFields(const config::Limits& limits) {
  std::vector<LimitedField> fields;
  for (const auto& [index, fieldLimits] : limits.fields) {
    const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
    // A limit on a field that the catalogue lacks, or that belongs to another log, never flags a
    // real-time record.
    if (field == nullptr || field->log != telemetry::LogKind::Realtime) continue;
    // The pointer refers into limits.fields, so the result is only usable while that Limits object
    // lives unchanged.
    fields.push_back({index, field->element, &fieldLimits});
  }
  return fields;
}

// Calls visit(index, state) for each limited field the record has a value for, in index order.
template <typename Visit>
void VisitLimitStates(const telemetry::RealtimeRecord& record,
                      const std::vector<LimitedField>& fields, Visit visit) {
  for (const LimitedField& field : fields) {
    const std::string_view text = record.Field(field.element);
    // Empty text means the record holds no value, so the field is skipped rather than judged.
    if (!text.empty()) visit(field.index, field.limits->StateOf(telemetry::NumericValue(text)));
  }
}

// How a channel's value at a slot stands; none without a value.
std::optional<LimitState> ChannelState(const LimitedChannel& channel, int slot) {
  // Slots are 1-based; with three values, slot 4 or slot 0 gives no state.
  if (slot < 1 || static_cast<size_t>(slot) > channel.values.size()) return std::nullopt;
  const double value = channel.values[static_cast<size_t>(slot) - 1];
  // A NaN value means the channel has no value at this slot.
  if (std::isnan(value)) return std::nullopt;
  return channel.limits->StateOf(value);
}

}  // namespace

std::map<int, LimitState> RecordLimitStates(const telemetry::RealtimeRecord& record,
                                            const config::Limits& limits) {
  std::map<int, LimitState> states;
  VisitLimitStates(record, RealtimeLimitedFields(limits),
                   [&states](int index, LimitState state) { states[index] = state; });
  return states;
}

void AppendOutOfLimitFlags(const telemetry::TelemetryStore& store, const config::Limits& limits,
                           int first, std::vector<char>& flags,
                           std::span<const LimitedChannel> channels) {
  const std::vector<LimitedField> fields = RealtimeLimitedFields(limits);
  const int last = store.StoredCount(telemetry::LogKind::Realtime);
  // Flags for slots before first are kept and the rest are dropped, clamped to the stored count.
  // With first 5 and last 3, three flags stay and nothing is added. With first 0 or 1, every slot
  // is computed again.
  flags.resize(static_cast<size_t>(std::clamp(first - 1, 0, last)));
  for (int slot = static_cast<int>(flags.size()) + 1; slot <= last; ++slot) {
    bool outside = false;
    VisitLimitStates(store.Realtime(slot), fields, [&outside](int, LimitState state) {
      // A warning counts as outside just as an alarm does.
      outside = outside || state != LimitState::Normal;
    });
    for (const LimitedChannel& channel : channels) {
      const std::optional<LimitState> state = ChannelState(channel, slot);
      outside = outside || (state && *state != LimitState::Normal);
    }
    flags.push_back(outside ? 1 : 0);
  }
}

std::optional<OutOfLimitRecord> FindOutOfLimitRecord(const telemetry::TelemetryStore& store,
                                                     const config::Limits& limits,
                                                     const std::vector<char>& flags, int from,
                                                     int step,
                                                     std::span<const LimitedChannel> channels) {
  const int last = static_cast<int>(flags.size());
  // Backward starts at from-1 but no later than the last flagged slot. With 10 flags, from 15 and
  // step -1, the search starts at slot 10. Forward starts at from+1.
  const int first = step < 0 ? std::min(from - 1, last) : from + 1;
  for (int slot = first; slot >= 1 && slot <= last; slot += step) {
    if (flags[slot - 1] == 0) continue;
    OutOfLimitRecord found{slot, {}, {}};
    // The flags only say whether a slot is outside; which fields and channels caused it is worked
    // out again from the store here.
    for (const auto& [index, state] : RecordLimitStates(store.Realtime(slot), limits)) {
      if (state != LimitState::Normal) found.fields[index] = state;
    }
    for (const LimitedChannel& channel : channels) {
      const std::optional<LimitState> state = ChannelState(channel, slot);
      if (state && *state != LimitState::Normal) found.channels.emplace_back(channel.name, *state);
    }
    return found;
  }
  return std::nullopt;
}

std::string OutOfLimitText(const OutOfLimitRecord& record) {
  // Gives, for example, "Record 7: A alarm, B warning". Fields come first in index order, then
  // channels in their given order, and any state other than Alarm is written as a warning.
  std::string text = "Record " + std::to_string(record.slot) + ":";
  const char* separator = " ";
  const auto add = [&](std::string_view name, LimitState state) {
    text += separator + std::string(name) + (state == LimitState::Alarm ? " alarm" : " warning");
    separator = ", ";
  };
  for (const auto& [index, state] : record.fields)
    add(telemetry::FieldCatalogue::Caption(index), state);
  for (const auto& [name, state] : record.channels) add(telemetry::Escaped(name), state);
  return text;
}

}  // namespace document
