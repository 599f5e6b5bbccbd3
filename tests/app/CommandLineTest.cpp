/*
 * Tests ParseCommandLine on argument lists: which mode each combination of flags selects and which
 * fields it fills. It also checks that incomplete or clashing combinations return nothing along
 * with a non-empty error text, and that help and version win over every other argument.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CommandLine.h"

using app::Options;
using app::ParseCommandLine;

TEST(CommandLine, ModesAndTheirArguments) {
  QString error;
  // Without a mode flag, bare arguments are log paths and the mode is Window; the paths keep the
  // order given.
  auto window = ParseCommandLine({"quolar-viewer", "a_rt.log", "b_rt.log"}, error);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->mode, Options::Mode::Window);
  EXPECT_EQ(window->logs, (QStringList{"a_rt.log", "b_rt.log"}));

  // --dump-json takes no value of its own, so a_rt.log is read as a log path.
  auto dump = ParseCommandLine({"quolar-viewer", "--dump-json", "a_rt.log"}, error);
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->mode, Options::Mode::DumpJson);

  // --screenshot takes the next argument as its output path, and --tab and --field take numbers;
  // the chart flags stay off and the limits path empty when not given.
  auto shot = ParseCommandLine(
      {"quolar-viewer", "--screenshot", "w.png", "--tab", "3", "--field", "105", "a_rt.log"},
      error);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->mode, Options::Mode::Screenshot);
  EXPECT_EQ(shot->screenshotPath, "w.png");
  EXPECT_EQ(shot->tab, 3);
  EXPECT_EQ(shot->field, 105);
  EXPECT_FALSE(shot->timeAxis);
  EXPECT_FALSE(shot->eclipseShading);
  EXPECT_TRUE(shot->limitsPath.isEmpty());

  // A value containing a space is kept whole as one argument; only the argument after all options
  // becomes a log.
  auto charts = ParseCommandLine({"quolar-viewer", "--screenshot", "w.png", "--time-axis",
                                  "--eclipse", "--limits", "my limits.ini", "a_rt.log"},
                                 error);
  ASSERT_TRUE(charts);
  EXPECT_TRUE(charts->timeAxis);
  EXPECT_TRUE(charts->eclipseShading);
  EXPECT_EQ(charts->limitsPath, "my limits.ini");
  EXPECT_EQ(charts->logs, QStringList{"a_rt.log"});

  // --follow takes several logs, as Window mode does.
  auto follow = ParseCommandLine({"quolar-viewer", "--follow", "a_rt.log", "b_rt.log"}, error);
  ASSERT_TRUE(follow);
  EXPECT_EQ(follow->mode, Options::Mode::Follow);
  EXPECT_EQ(follow->logs, (QStringList{"a_rt.log", "b_rt.log"}));
  EXPECT_FALSE(shot->ChartWindowWanted());

  // The chart field list is kept verbatim with its commas and semicolons; --screenshot still
  // decides the mode, and a chart window is wanted.
  auto chartWindow =
      ParseCommandLine({"quolar-viewer", "--chart-window", "PanelVoltX,PanelVoltY;BattVolt0",
                        "--save-layout", "l.json", "--screenshot", "c.png", "a_rt.log"},
                       error);
  ASSERT_TRUE(chartWindow);
  EXPECT_EQ(chartWindow->mode, Options::Mode::Screenshot);
  EXPECT_EQ(chartWindow->chartFields, "PanelVoltX,PanelVoltY;BattVolt0");
  EXPECT_EQ(chartWindow->saveLayoutPath, "l.json");
  EXPECT_TRUE(chartWindow->ChartWindowWanted());
  // --csv takes an output path and is used with --fields; both values are kept as given.
  auto csv = ParseCommandLine(
      {"quolar-viewer", "--csv", "out.csv", "--fields", "A,B", "--channels", "c.ini", "a_rt.log"},
      error);
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv->mode, Options::Mode::Csv);
  EXPECT_EQ(csv->csvPath, "out.csv");
  EXPECT_EQ(csv->csvFields, "A,B");
  EXPECT_EQ(csv->channelsPath, "c.ini");
  EXPECT_EQ(csv->logs, QStringList{"a_rt.log"});
  // Channels are data: every mode that reads a log set takes them.
  for (const QStringList& withChannels :
       {QStringList{"quolar-viewer", "--dump-json", "--channels", "c.ini", "a_rt.log"},
        QStringList{"quolar-viewer", "--follow", "--channels", "c.ini", "a_rt.log"},
        QStringList{"quolar-viewer", "--screenshot", "c.png", "--channels", "c.ini"},
        QStringList{"quolar-viewer", "--channels", "c.ini"}}) {
    const auto parsed = ParseCommandLine(withChannels, error);
    ASSERT_TRUE(parsed) << withChannels.join(' ').toStdString();
    EXPECT_EQ(parsed->channelsPath, "c.ini") << withChannels.join(' ').toStdString();
  }
  // Loading a layout alone stays in Window mode but asks for the chart window.
  auto layout = ParseCommandLine({"quolar-viewer", "--layout", "l.json"}, error);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->mode, Options::Mode::Window);
  EXPECT_EQ(layout->layoutPath, "l.json");
  EXPECT_TRUE(layout->ChartWindowWanted());
}

TEST(CommandLine, ArchiveModes) {
  QString error;
  // Positional arguments before and after the other options all become import folders in order,
  // and none is taken as a log.
  auto import = ParseCommandLine({"quolar-viewer", "--import", "a", "b", "--station", "North Hill",
                                  "--archive", "x.sqlite", "c"},
                                 error);
  ASSERT_TRUE(import) << error.toStdString();
  EXPECT_EQ(import->mode, Options::Mode::Import);
  EXPECT_EQ(import->importFolders, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(import->station, "North Hill");
  EXPECT_EQ(import->archivePath, "x.sqlite");
  EXPECT_TRUE(import->logs.isEmpty());

  // --pass-gap accepts a decimal, and --passes needs no archive path.
  auto passes = ParseCommandLine({"quolar-viewer", "--passes", "--pass-gap", "90.5"}, error);
  ASSERT_TRUE(passes) << error.toStdString();
  EXPECT_EQ(passes->mode, Options::Mode::Passes);
  EXPECT_EQ(passes->passGap, 90.5);
  EXPECT_TRUE(passes->archivePath.isEmpty());
  EXPECT_EQ(ParseCommandLine({"quolar-viewer", "--passes"}, error)->passGap, 600);

  // In screenshot mode an archive can stand in for log paths.
  auto whole = ParseCommandLine({"quolar-viewer", "--archive", "x.sqlite", "--chart-window",
                                 "BattVolt0", "--time-axis", "--screenshot", "w.png"},
                                error);
  ASSERT_TRUE(whole) << error.toStdString();
  EXPECT_EQ(whole->mode, Options::Mode::Screenshot);
  EXPECT_EQ(whole->archivePath, "x.sqlite");
  EXPECT_TRUE(whole->ChartWindowWanted());

  // --from is parsed as UTC, 2017-03-02T12:04:10Z being 1488456250 s, and with no --to the range
  // stays open at the top.
  auto stats = ParseCommandLine({"quolar-viewer", "--stats", "BattVolt0,Double", "--from",
                                 "2017-03-02T12:04:10Z", "--archive", "x.sqlite"},
                                error);
  ASSERT_TRUE(stats) << error.toStdString();
  EXPECT_EQ(stats->mode, Options::Mode::Stats);
  EXPECT_EQ(stats->statsNames, "BattVolt0,Double");
  EXPECT_EQ(stats->statsFrom, 1488456250);
  EXPECT_EQ(stats->statsTo, INFINITY);
  EXPECT_EQ(stats->archivePath, "x.sqlite");
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason) {
  // Each list must be refused: out-of-range or non-numeric numbers, options missing their value,
  // two modes at once, options that belong to another mode, logs given together with an archive,
  // and an empty station name.
  const QStringList bad[] = {
      {"quolar-viewer", "--tab", "5"},
      {"quolar-viewer", "--field", "70"},
      {"quolar-viewer", "--field", "x"},
      {"quolar-viewer", "--frobnicate"},
      {"quolar-viewer", "--screenshot"},
      {"quolar-viewer", "--dump-json", "--screenshot", "x.png"},
      {"quolar-viewer", "--follow", "--dump-json"},
      {"quolar-viewer", "--follow", "--screenshot", "x.png"},
      {"quolar-viewer", "--limits"},
      {"quolar-viewer", "--dump-json", "--time-axis"},
      {"quolar-viewer", "--dump-json", "--limits", "l.ini"},
      {"quolar-viewer", "--follow", "--chart-window", "A"},
      {"quolar-viewer", "--chart-window", "A", "--layout", "l.json"},
      {"quolar-viewer", "--save-layout", "l.json"},
      {"quolar-viewer", "--chart-window"},
      {"quolar-viewer", "--csv", "o.csv"},
      {"quolar-viewer", "--fields", "A"},
      {"quolar-viewer", "--passes", "--channels", "c.ini"},
      {"quolar-viewer", "--csv", "o.csv", "--fields", "A", "--dump-json"},
      {"quolar-viewer", "--csv", "o.csv", "--fields", "A", "--time-axis"},
      {"quolar-viewer", "--import"},
      {"quolar-viewer", "--stats", "A"},
      {"quolar-viewer", "--stats", "A", "--archive", "x.sqlite", "a_rt.log"},
      {"quolar-viewer", "--stats", "A", "--archive", "x.sqlite", "--channels", "c.ini"},
      {"quolar-viewer", "--stats", "A", "--from", "yesterday", "a_rt.log"},
      {"quolar-viewer", "--stats", "A", "--csv", "o.csv", "a_rt.log"},
      {"quolar-viewer", "--from", "2017-03-02T12:04:10Z", "a_rt.log"},
      {"quolar-viewer", "--passes", "--to", "2017-03-02T12:04:10Z"},
      {"quolar-viewer", "--import", "d", "--passes"},
      {"quolar-viewer", "--import", "d", "--dump-json"},
      {"quolar-viewer", "--import", "d", "--screenshot", "x.png"},
      {"quolar-viewer", "--import", "d", "--pass-gap", "60"},
      {"quolar-viewer", "--import", "d", "--station", ""},
      {"quolar-viewer", "--passes", "a_rt.log"},
      {"quolar-viewer", "--passes", "--station", "A"},
      {"quolar-viewer", "--passes", "--pass-gap", "-1"},
      {"quolar-viewer", "--passes", "--pass-gap", "soon"},
      {"quolar-viewer", "--dump-json", "--archive", "a.sqlite", "a_rt.log"},
      {"quolar-viewer", "--station", "A"},
  };
  for (const QStringList& arguments : bad) {
    QString error;
    // The failing list is printed with the failure, to show which case it was.
    EXPECT_FALSE(ParseCommandLine(arguments, error)) << arguments.join(' ').toStdString();
    // Every refusal must come with a reason.
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(CommandLine, HelpAndVersionComeBeforeEverythingElse) {
  QString error;
  // --help wins even over a tab number that would be refused on its own; the usage line names the
  // program by its base name, not its full path.
  const auto help = ParseCommandLine({"/usr/bin/quolar-viewer", "--help", "--tab", "9"}, error);
  ASSERT_TRUE(help);
  EXPECT_EQ(help->mode, Options::Mode::Help);
  EXPECT_TRUE(help->text.startsWith("Usage: quolar-viewer [options] [RT_LOG ...]"));
  // The help text must mention at least these options.
  for (const char* option : {"--dump-json", "--screenshot", "--version", "--help"}) {
    EXPECT_TRUE(help->text.contains(option)) << option;
  }

  // -v alone selects Version mode; its text is the program name, the version and a newline.
  const auto version = ParseCommandLine({"quolar-viewer", "-v"}, error);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->mode, Options::Mode::Version);
  EXPECT_EQ(version->text, "quolar-viewer " QUOLAR_VERSION "\n");
}
