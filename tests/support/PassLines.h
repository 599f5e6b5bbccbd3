#pragma once

#include <cstdio>
#include <string>

#include "LogLines.h"
#include "telemetry/UtcTime.h"

// Marker lines of a pass: `frames` frames `step` seconds apart from `start`, with `tag` in
// column 0. BattVolt0 runs first, first + 1, ... and the payload is that number in hex, so two
// stations writing the same numbers at the same times heard the same frames.
inline std::string PassLines(double start, int frames, int step, int first,
                             const std::string& tag = "c0") {
  std::string text;
  for (int i = 0; i < frames; ++i) {
    char payload[16];
    std::snprintf(payload, sizeof payload, "%08X", first + i);
    text += MarkerLine({{0, tag},
                        {2, telemetry::PlainUtcTime(start + step * i)},
                        {8, std::to_string(first + i)},
                        {68, payload}}) +
            "\r\n";
  }
  return text;
}
