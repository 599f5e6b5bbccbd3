#pragma once

#include <cstddef>
#include <cstdint>

namespace telemetry {

// A log of a log set. What tells one log from another (names, sibling path, layout of its
// records) is its row of LogTypes() in telemetry/LogTypes.h, never a switch on this value.
enum class LogKind : uint8_t { Realtime, Wod, Hrd };

// Room for the logs a set may have: the three of LogTypes() and any added for tests.
inline constexpr size_t kMaxLogTypes = 8;

constexpr size_t IndexOf(LogKind kind) { return static_cast<size_t>(kind); }

}  // namespace telemetry
