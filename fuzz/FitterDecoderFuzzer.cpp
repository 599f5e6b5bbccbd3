// DecodeFitterMessage on any frame number and payload: one diagnostic line a call, only the
// frame's own slot changes, and a message has at most (payload length - 12) / 2 characters.
#include <cstring>

#include "FuzzSupport.h"
#include "telemetry/FitterMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace telemetry;
  if (size < 2) return 0;
  int16_t frame = 0;
  std::memcpy(&frame, data, 2);
  frame = static_cast<int16_t>(frame % 32);  // reach the slots often
  const std::string_view payload(reinterpret_cast<const char*>(data) + 2, size - 2);

  FitterMessages messages;
  const bool changed = DecodeFitterMessage(frame, payload, messages);
  fuzz::Require(messages.Diagnostics().size() == 1, "one diagnostic line a call");
  for (int other = kFirstFitterFrame; other <= kLastFitterFrame; ++other) {
    if (other == frame) continue;
    fuzz::Require(messages.Slot(other).text.empty() && !messages.Slot(other).debugColour,
                  "no other slot changes");
  }
  fuzz::Require(!changed || FitterMessages::HasSlot(frame), "only frames 17..23 have slots");
  if (FitterMessages::HasSlot(frame) && messages.Slot(frame).text != kDebugFitterText) {
    const size_t limit = payload.size() > 12 ? (payload.size() - 12) / 2 : 0;
    fuzz::Require(fuzz::CodePoints(messages.Slot(frame).text) <= limit,
                  "a message has at most (payload length - 12) / 2 characters");
  }
  return 0;
}
