/*
 * Writes a set of logs over many days for several stations, with a real-time, WOD and HRD file for
 * each station and day. One LineMaker makes all real-time frames in a single serial sequence
 * across days and passes. Each frame goes to the first station, the second or both, according to
 * its place in the pass. The WOD and HRD entries come from a new LineMaker seeded from the seed
 * and the day, so the stations of a day get identical entries.
 */
#include "StationSetsWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "LogSetWriter.h"

namespace samplegen {
namespace {

constexpr long kDay = 86400;

// Column 1 (the decode frequency) and column 2 (the time) as another station writes them.
std::string AsHeardElsewhere(const std::string& line, long seconds) {
  const size_t first = line.find(',');
  const size_t second = line.find(',', first + 1);
  const size_t third = line.find(',', second + 1);
  return line.substr(0, first + 1) + "435.0101," + LineMaker::TimeText(seconds) +
         line.substr(third);
}

}  // namespace

std::vector<std::string> WriteStationSets(const StationSetsOptions& options) {
  const int stationCount = static_cast<int>(options.stations.size());
  // Ceiling division: 300 sets over 2 stations give 150 days, and 301 give 151, with one station
  // on the last day.
  const int days = (options.sets + stationCount - 1) / stationCount;
  // Each frame heard by both makes two lines: lines = distinct frames * (1 + heardByBoth).
  const long framesPerDay = static_cast<long>(static_cast<double>(options.frameLines) /
                                              (1.0 + options.heardByBoth) / days);
  // With the defaults, 1000000 / 1.2 / 150 gives 5555 frames a day and 462 a pass. Each pass gets
  // at least one frame even when the lines are few.
  const long framesPerPass = std::max(1L, framesPerDay / options.passesPerDay);
  // Passes are spread evenly, 7200 s apart with 12 a day, and each starts 600 s after its slot.
  const long passEvery = kDay / options.passesPerDay;
  LineMaker maker(options.seed);
  std::vector<std::string> logs;
  int setsWritten = 0;
  int serial = 0;
  for (int day = 0; day < days && setsWritten < options.sets; ++day) {
    const long dayStart = static_cast<long>(day) * kDay;
    std::vector<std::ofstream> realtime;
    std::vector<std::string> names;
    for (int s = 0; s < stationCount && setsWritten + s < options.sets; ++s) {
      const std::string folder = options.folder + "/" + options.stations[static_cast<size_t>(s)];
      std::filesystem::create_directories(folder);
      char name[32];
      std::snprintf(name, sizeof name, "/day%03d_", day + 1);
      names.push_back(folder + name);
      realtime.emplace_back(names.back() + "rt.log", std::ios::binary);
      realtime.back() << LineMaker::RealtimeHeader() << "\r\n";
      logs.push_back(names.back() + "rt.log");
    }
    setsWritten += static_cast<int>(realtime.size());
    // With 462 frames a pass and 0.2 shared, this gives 92 shared frames and 185 for the first
    // station alone; the second station alone gets the remaining 185.
    const long shared = static_cast<long>(static_cast<double>(framesPerPass) * options.heardByBoth);
    const long onlyFirst = (framesPerPass - shared) / 2;
    for (int pass = 0; pass < options.passesPerDay; ++pass) {
      const long passStart = dayStart + pass * passEvery + 600;
      for (long f = 0; f < framesPerPass; ++f) {
        const long at = passStart + f * options.frameStep;
        const std::string line = maker.Realtime(serial++, at);
        // Frames below onlyFirst + shared go to the first station, and frames from onlyFirst on go
        // to the second; the two ranges overlap in the shared stretch.
        const bool first = f < onlyFirst + shared;
        const bool second = f >= onlyFirst || realtime.size() == 1;
        if (first) realtime[0] << line << "\r\n";
        if (second && realtime.size() > 1) realtime[1] << AsHeardElsewhere(line, at + 1) << "\r\n";
      }
    }
    for (size_t s = 0; s < realtime.size(); ++s) {
      std::ofstream wod(names[s] + "wo.log", std::ios::binary);
      std::ofstream hrd(names[s] + "hr.log", std::ios::binary);
      // The same entries at both stations: the seed of the day makes them alike.
      LineMaker orbit(options.seed * 7919u + static_cast<uint32_t>(day));
      // The WOD serial is the entry's index within the day, so it restarts every day: a wodStep of
      // 600 gives 144 entries, serials 0 to 143.
      for (long t = 0; t < kDay; t += options.wodStep) {
        wod << orbit.Wod(static_cast<int>(t / options.wodStep), dayStart + t) << "\r\n";
      }
      for (long t = 0; t < kDay; t += options.hrdStep) {
        hrd << orbit.Hrd(static_cast<int>(t / options.hrdStep), dayStart + t) << "\r\n";
      }
      // Checked only after the day's WOD and HRD files are written; a failure returns an empty
      // list even though earlier files remain on disk.
      if (!wod || !hrd || !realtime[s]) return {};
    }
  }
  return logs;
}

}  // namespace samplegen
