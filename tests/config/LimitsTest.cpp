/*
 * Checks the limits reader. A LimitsParser takes one line at a time through Line, and its Result
 * is then taken from the moved parser, giving the field limits, the faulty line numbers and an
 * error text. Tables of cases show which lines load and which are reported. FieldLimits::StateOf
 * is checked on its boundaries. ReadLimitsFile and DescribeFaults are checked on real files, and a
 * parser given channel names is checked on sections named after them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "config/Limits.h"

using config::FieldLimits;
using config::LimitState;

namespace {

// Feeds the lines in order to a parser built with no channel names, then takes the result from the
// moved parser.
config::LimitsResult Parse(const std::vector<std::string>& lines) {
  config::LimitsParser parser;
  for (const std::string& line : lines) parser.Line(line);
  return std::move(parser).Result();
}

// Keeps the order in which the result holds its faults, so expected lines must follow it.
std::vector<int> FaultLines(const config::LimitsResult& result) {
  std::vector<int> lines;
  for (const auto& fault : result.faults) lines.push_back(fault.line);
  return lines;
}

}  // namespace

TEST(Limits, GoodAndBadLines) {
  // Expected limits map field numbers to FieldLimits written as {warn_low, warn_high, alarm_low,
  // alarm_high}, with {} for an unset limit; for example, {100, {}, {}, 9000} is warn_low 100 and
  // alarm_high 9000 on field 5, PanelVoltX.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::map<int, FieldLimits> limits;
    std::vector<int> faultLines;
  } cases[] = {
      // good lines
      {"a real-time field",
       {"[PanelVoltX]", "warn_low = 100", "alarm_high=9000"},
       {{5, {100, {}, {}, 9000}}},
       {}},
      {"WOD and HRD fields by qualified name",
       {"[WOD:Temp PA]", "warn_high = 40", "[HRD:Magnetometer +X]", "alarm_low=-1e3"},
       {{104, {{}, 40, {}, {}}}, {91, {{}, {}, -1000, {}}}},
       {}},
      {"all four limits, keys in any case, signs and tabs",
       {"[BattTemp0]", "WARN_LOW = +5", "\twarn_high\t=\t40.5\t", "Alarm_Low=-10", "alarm_high=50"},
       {{18, {5, 40.5, -10, 50}}},
       {}},
      {"comments and blank lines", {"# a comment", "; another", "", "   ", "\t"}, {}, {}},
      {"blanks inside the brackets", {"[ PanelVoltY ]", "warn_low=1"}, {{6, {1, {}, {}, {}}}}, {}},
      {"the later value wins and sections merge",
       {"[PanelVoltX]", "warn_low=1", "[BattVolt0]", "[PanelVoltX]", "warn_low=2", "warn_high=3"},
       {{5, {2, 3, {}, {}}}, {8, {}}},
       {}},
      // bad lines, each left out while the rest loads
      {"an unknown field; its keys are passed over quietly",
       {"[PanelVolt]", "warn_low=1", "[PanelVoltX]", "warn_low=2"},
       {{5, {2, {}, {}, {}}}},
       {1}},
      {"an orbit caption without its log's prefix", {"[Sun Sensor +X]", "warn_low=1"}, {}, {1}},
      {"fields without a value to limit", {"[Payload]", "[WOD:UTC]"}, {}, {1, 2}},
      {"no closing bracket", {"[PanelVoltX", "warn_low=1"}, {}, {1}},
      {"a limit before any section", {"warn_low = 5", "[PanelVoltX]"}, {{5, {}}}, {1}},
      {"an unknown key",
       {"[PanelVoltX]", "warn_lo = 5", "warn_low = 6"},
       {{5, {6, {}, {}, {}}}},
       {2}},
      {"values that are not numbers",
       {"[PanelVoltX]", "warn_low = five", "warn_low =", "warn_low = 5 mV", "warn_low = nan",
        "warn_low = inf", "warn_low = 1e999", "warn_low = 0x10", "warn_low = 1,5", "warn_high = 7"},
       {{5, {{}, 7, {}, {}}}},
       {2, 3, 4, 5, 6, 7, 8, 9}},
      {"a line without =", {"[PanelVoltX]", "warn_low 5"}, {{5, {}}}, {2}},
      // limits out of order: the line that breaks the order is left out
      {"an alarm low above the alarm high",
       {"[PanelVoltX]", "alarm_low = 50", "alarm_high = 10", "warn_high = 60"},
       {{5, {{}, 60, 50, {}}}},
       {3}},
      {"warning limits outside their alarm limits",
       {"[BattTemp0]", "alarm_low = 0", "alarm_high = 45", "warn_low = -5", "warn_high = 50",
        "warn_low = 5", "warn_high = 20"},
       {{18, {5, 20, 0, 45}}},
       {4, 5}},
      {"a warning low above the warning high, across merged sections",
       {"[PanelVoltX]", "warn_high = 100", "[BattVolt0]", "[PanelVoltX]", "warn_low = 200"},
       {{5, {{}, 100, {}, {}}}, {8, {}}},
       {5}},
      {"an alarm limit moved past a warning",
       {"[PanelVoltX]", "warn_low = 5", "alarm_low = 6"},
       {{5, {5, {}, {}, {}}}},
       {3}},
      {"limits may meet",
       {"[PanelVoltX]", "alarm_low = 5", "warn_low = 5", "warn_high = 5", "alarm_high = 5"},
       {{5, {5, 5, 5, 5}}},
       {}},
  };
  // Every case expects an empty error: bad lines become faults, while error is kept for a file
  // that cannot be read.
  for (const auto& c : cases) {
    const config::LimitsResult result = Parse(c.lines);
    EXPECT_EQ(result.limits.fields, c.limits) << c.name;
    EXPECT_EQ(FaultLines(result), c.faultLines) << c.name;
    EXPECT_TRUE(result.error.empty()) << c.name;
  }
}

TEST(Limits, AValueOnALimitIsInsideItAndAlarmsOutrankWarnings) {
  // With warnings at 100 and 200 and alarms at 50 and 250, 100 and 200 sit on the warning limits
  // and stay Normal, 50 sits on the alarm low and is only a Warning, and 49 falls below it to
  // Alarm.
  const FieldLimits limits{100, 200, 50, 250};
  const struct {
    double value;
    LimitState state;
  } cases[] = {{150, LimitState::Normal},   {100, LimitState::Normal},  {200, LimitState::Normal},
               {99.5, LimitState::Warning}, {201, LimitState::Warning}, {50, LimitState::Warning},
               {49, LimitState::Alarm},     {251, LimitState::Alarm}};
  for (const auto& c : cases) EXPECT_EQ(limits.StateOf(c.value), c.state) << c.value;
  // With no limit set, even an extreme value is Normal.
  EXPECT_EQ(FieldLimits{}.StateOf(-1e300), LimitState::Normal);
  EXPECT_EQ((FieldLimits{{}, {}, {}, 10}.StateOf(11)), LimitState::Alarm);  // alarm alone
}

TEST(Limits, AFileIsReadUnderTheLogsLineRuleAndItsFaultsNamed) {
  TempFolder folder;
  const std::string path =
      folder.Write("limits.ini",
                   "[PanelVoltX]\r\nwarn_low=1\r\nwarn_high=x\nalarm_high=9\r[Nope]\r\n"
                   "[PanelVoltY]\nalarm_high = 10\nalarm_low = 50\nwarn_high = 12.5\n");
  const config::LimitsResult result = config::ReadLimitsFile(path);
  EXPECT_EQ(result.limits.fields.at(5), (FieldLimits{1, {}, {}, 9}));
  // Field 6 keeps only alarm_high 10, since alarm_low 50 and warn_high 12.5 each break the order
  // against it.
  EXPECT_EQ(result.limits.fields.at(6), (FieldLimits{{}, {}, {}, 10}));
  // Faults name the file as limits.ini rather than by its full path, one fault per line, with no
  // trailing newline.
  EXPECT_EQ(config::DescribeFaults(path, result.faults),
            "limits.ini line 3: \"x\" is not a number\n"
            "limits.ini line 5: unknown field \"Nope\" (real-time fields by caption, others as "
            "WOD:<caption> or HRD:<caption>)\n"
            "limits.ini line 8: alarm_low = 50 is above alarm_high = 10 (alarm_low <= warn_low "
            "<= warn_high <= alarm_high)\n"
            "limits.ini line 9: warn_high = 12.5 is above alarm_high = 10 (alarm_low <= warn_low "
            "<= warn_high <= alarm_high)");

  // A file that does not exist gives an error text and no limits.
  const config::LimitsResult missing = config::ReadLimitsFile(folder.PathOf("none.ini"));
  EXPECT_FALSE(missing.error.empty());
  EXPECT_TRUE(missing.limits.fields.empty());
}

// The file's bytes and its name are shown escaped, and a NUL cuts nothing.
TEST(Limits, FaultsShowBadBytesEscaped) {
  using namespace std::string_literals;
  TempFolder folder;
#ifdef _WIN32
  // Windows file names hold no control characters: only the file's own bytes are tried there.
  const std::string name = "lim.ini", shown = "lim.ini";
#else
  const std::string name = "lim\x1b.ini", shown = "lim\\x1b.ini";
#endif
  const std::string path = folder.Write(
      name, "[Nope\x1b]\n[PanelVoltX]\nwarn\0 = 1\nwarn_low = 1\x07\nwarn_high = 2\n"s);
  EXPECT_EQ(config::DescribeFaults(path, config::ReadLimitsFile(path).faults),
            shown +
                " line 1: unknown field \"Nope\\x1b\" (real-time fields by caption, "
                "others as WOD:<caption> or HRD:<caption>)\n" +
                shown +
                " line 3: unknown key \"warn\\x00\" (warn_low, warn_high, alarm_low or "
                "alarm_high)\n" +
                shown + " line 4: \"1\\x07\" is not a number");
#ifndef _WIN32
  // A read error shows the full path, still escaped, unlike faults, which show only the name.
  EXPECT_EQ(config::ReadLimitsFile(folder.PathOf("no\x1b.ini")).error,
            "cannot read " + folder.Path() + "/no\\x1b.ini");
#endif
}

// Sections may name the channels given, by their names; a field's name still means the field,
// and a name that is neither stays a faulty line.
TEST(Limits, SectionsNameComputedChannels) {
  // Channel names are given at construction; a section naming one fills channels, found through
  // OfChannel, while field sections still fill fields.
  config::LimitsParser parser({"PanelPowerX", "Hot"});
  for (const char* line : {"[PanelPowerX]", "warn_high = 900", "alarm_high = 800", "[Hot]",
                           "alarm_high = 0.5", "[PanelVoltX]", "warn_low = 1", "[Cold]",
                           "warn_low = 2", "[PanelPowerX]", "alarm_high = 1000"}) {
    parser.Line(line);
  }
  const config::LimitsResult result = std::move(parser).Result();
  EXPECT_EQ(FaultLines(result), (std::vector<int>{3, 8}));
  EXPECT_EQ(result.limits.fields, (std::map<int, FieldLimits>{{5, {1, {}, {}, {}}}}));
  ASSERT_EQ(result.limits.channels.size(), 2u);
  // The second [PanelPowerX] section merges with the first, adding alarm_high 1000 above warn_high
  // 900.
  EXPECT_EQ(*result.limits.OfChannel("PanelPowerX"), (FieldLimits{{}, 900, {}, 1000}));
  EXPECT_EQ(*result.limits.OfChannel("Hot"), (FieldLimits{{}, {}, {}, 0.5}));
  // A name with no section gives a null pointer.
  EXPECT_EQ(result.limits.OfChannel("Cold"), nullptr);
  // Without channels the same file reads as before: the channels' sections are unknown fields.
  EXPECT_EQ(FaultLines(Parse({"[PanelPowerX]", "warn_high = 900", "[PanelVoltX]"})),
            (std::vector<int>{1}));
}
