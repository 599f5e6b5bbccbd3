#pragma once

#include <cstdint>
#include <memory>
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

// Makes the lines of the three logs; seconds count from 2017-03-02 00:00:00 UTC.
class LineMaker {
 public:
  explicit LineMaker(uint32_t seed);
  ~LineMaker();
  LineMaker(const LineMaker&) = delete;
  LineMaker& operator=(const LineMaker&) = delete;

  static const char* RealtimeHeader();
  std::string Realtime(int serial, long seconds);
  std::string Wod(int serial, long seconds);
  std::string Hrd(int serial, long seconds);
  // "2017-03-02 12:04:10"
  static std::string TimeText(long seconds);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes a realistic real-time, WOD and HRD log set, making the folder when it does not exist.
// Returns the real-time log's path, or an empty text when a file cannot be written.
std::string WriteLogSet(const LogSetOptions& options);

}  // namespace samplegen
