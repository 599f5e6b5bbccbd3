#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telemetry {

inline constexpr int kFirstFitterFrame = 17;
inline constexpr int kLastFitterFrame = 23;
inline constexpr int kFitterSlotCount = kLastFitterFrame - kFirstFitterFrame + 1;
inline constexpr char kDebugFitterText[] = "debug fitter message ...";

enum class FitterCharset { Unset = -1, Western = 0, Arabic = 178 };
enum class ReadingDirection { Unset, LeftToRight, RightToLeft };

// What a message slot shows: its text (UTF-8), character set, reading direction and whether it
// has turned light grey after a debug frame (it never turns back).
struct FitterSlot {
  std::string text;
  FitterCharset charset = FitterCharset::Unset;
  ReadingDirection direction = ReadingDirection::Unset;
  bool debugColour = false;
};

// The seven message slots FM1..FM7 and the diagnostic list; both live for the whole run.
class FitterMessages {
 public:
  static bool HasSlot(int frame) { return frame >= kFirstFitterFrame && frame <= kLastFitterFrame; }
  const FitterSlot& Slot(int frame) const { return slots_.at(frame - kFirstFitterFrame); }
  FitterSlot& Slot(int frame) { return slots_.at(frame - kFirstFitterFrame); }
  std::vector<std::string>& Diagnostics() { return diagnostics_; }
  const std::vector<std::string>& Diagnostics() const { return diagnostics_; }

 private:
  std::array<FitterSlot, kFitterSlotCount> slots_{};
  std::vector<std::string> diagnostics_;  // "<frame> <tag bytes>", never cleared
};

// Decodes one payload into the slot of its frame number. Returns true when the slot changed.
// Adds to badHexPairs the pairs of the tag, and of a decoded text, that are not hexadecimal.
bool DecodeFitterMessage(int16_t frame, std::string_view payload, FitterMessages& messages,
                         int* badHexPairs = nullptr);

}  // namespace telemetry
