#pragma once

#include <cstdint>
#include <string>

namespace samplegen {

struct LogSetOptions {
  std::string folder;
  std::string name = "pass";  // the files are <name>_rt.log, <name>_wo.log, <name>_hr.log
  int frames = 300;
  int wodLines = 200;
  int hrdLines = 240;
  uint32_t seed = 1;
};

// Writes a realistic real-time, WOD and HRD log set. Returns the real-time log's path, or an
// empty text when a file cannot be written.
std::string WriteLogSet(const LogSetOptions& options);

}  // namespace samplegen
