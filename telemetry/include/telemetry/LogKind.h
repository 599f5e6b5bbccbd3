#pragma once

#include <string_view>

namespace telemetry {

// The three logs of a log set.
enum class LogKind { Realtime, Wod, Hrd };

// "real-time", "WOD", "HRD": how texts for users name a log.
constexpr std::string_view LogName(LogKind kind) {
  switch (kind) {
    case LogKind::Wod:
      return "WOD";
    case LogKind::Hrd:
      return "HRD";
    default:
      return "real-time";
  }
}

}  // namespace telemetry
