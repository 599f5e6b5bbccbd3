#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "LogSetWriter.h"
#include "TempFolder.h"

namespace {

// Seconds since the epoch of a "YYYY-MM-DD hh:mm:ss" text, or -1 when it is no real time.
long long ParseTime(const std::string& text) {
  int y = 0;
  unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(text.c_str(), "%4d-%2u-%2u %2u:%2u:%2u", &y, &mo, &d, &h, &mi, &s) != 6)
    return -1;
  const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{mo},
                                         std::chrono::day{d}};
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return -1;
  return std::chrono::sys_days{date}.time_since_epoch().count() * 86400LL + h * 3600 + mi * 60 + s;
}

}  // namespace

TEST(SampleGenerator, LongLogsRollOverMonthsWithRealDates) {
  TempFolder folder;
  samplegen::LogSetOptions options;
  options.folder = folder.Path();
  options.frames = 10;
  options.wodLines = 50000;
  options.hrdLines = 50000;
  ASSERT_FALSE(samplegen::WriteLogSet(options).empty());
  for (const char* name : {"pass_wo.log", "pass_hr.log"}) {
    std::ifstream log(folder.PathOf(name));
    std::string line;
    long long previous = -1;
    int lines = 0;
    while (std::getline(log, line)) {
      const long long time = ParseTime(line.substr(0, line.find(',')));
      ASSERT_GE(time, 0) << name << " line " << lines + 1 << ": " << line.substr(0, 19);
      EXPECT_GE(time, previous) << name << " line " << lines + 1;
      previous = time;
      ++lines;
    }
    EXPECT_EQ(lines, 50000) << name;
  }
}

TEST(SampleGenerator, MakesTheFolderItWritesInto) {
  TempFolder folder;
  samplegen::LogSetOptions options;
  options.folder = folder.PathOf("new/deeper");
  options.frames = 3;
  const std::string log = samplegen::WriteLogSet(options);
  EXPECT_EQ(log, options.folder + "/pass_rt.log");
  for (const char* name : {"pass_rt.log", "pass_wo.log", "pass_hr.log"}) {
    EXPECT_TRUE(std::ifstream(options.folder + "/" + name).good()) << name;
  }

  options.folder = folder.Write("a file", "") + "/below";  // no folder can be made there
  EXPECT_EQ(samplegen::WriteLogSet(options), "");
}
