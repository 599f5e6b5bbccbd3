#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace telemetry {

inline constexpr int kFirstFitterFrame = 17;
inline constexpr int kLastFitterFrame = 23;
inline constexpr int kFitterSlotCount = kLastFitterFrame - kFirstFitterFrame + 1;
inline constexpr char kDebugFitterText[] = "debug fitter message ...";
// The diagnostic list keeps this many of its newest lines, so following a log for days, or
// reading it again and again, does not grow it without end.
inline constexpr size_t kDiagnosticLimit = 10000;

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
  // "<frame> <tag bytes>" for every decoded payload, oldest first; the newest kDiagnosticLimit.
  const std::deque<std::string>& Diagnostics() const { return diagnostics_; }
  void AddDiagnostic(std::string line);

 private:
  std::array<FitterSlot, kFitterSlotCount> slots_{};
  std::deque<std::string> diagnostics_;
};

// Decodes one payload into the slot of its frame number. Returns true when the slot changed.
// Adds to badHexPairs the pairs of the tag, and of a decoded text, that are not hexadecimal.
bool DecodeFitterMessage(int16_t frame, std::string_view payload, FitterMessages& messages,
                         int* badHexPairs = nullptr);

}  // namespace telemetry
