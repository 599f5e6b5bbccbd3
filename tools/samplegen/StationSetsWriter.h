#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samplegen {

// Log sets of a mission as two ground stations write them: one set a day from each station
// (<folder>/<station>/day<NNN>_rt.log, _wo.log, _hr.log), each day a number of passes. In every
// pass the first stretch of frames is heard by the first station, the last by the second, and a
// stretch in the middle by both (a second later at the second station, with its own frequency
// column). Both stations download the same WOD and HRD entries of the day.
struct StationSetsOptions {
  std::string folder;
  std::vector<std::string> stations = {"east", "west"};  // no "rt": it would move the siblings
  int sets = 300;             // log sets in all, shared out between the stations by day
  long frameLines = 1000000;  // real-time marker lines in all the sets
  double heardByBoth = 0.2;   // share of the frames that both stations hear
  int passesPerDay = 12;
  int frameStep = 2;  // seconds between frames within a pass
  int wodStep = 600;  // seconds between WOD entries
  int hrdStep = 240;  // seconds between HRD entries
  uint32_t seed = 1;
};

// Writes the sets and returns their real-time logs, or nothing when a file cannot be written.
std::vector<std::string> WriteStationSets(const StationSetsOptions& options);

}  // namespace samplegen
