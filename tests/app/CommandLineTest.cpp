#include <gtest/gtest.h>

#include "CommandLine.h"

using app::Options;
using app::ParseCommandLine;

TEST(CommandLine, ModesAndTheirArguments) {
  QString error;
  auto window = ParseCommandLine({"quolar-viewer", "a_rt.log", "b_rt.log"}, error);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->mode, Options::Mode::Window);
  EXPECT_EQ(window->logs, (QStringList{"a_rt.log", "b_rt.log"}));

  auto dump = ParseCommandLine({"quolar-viewer", "--dump-json", "a_rt.log"}, error);
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->mode, Options::Mode::DumpJson);

  auto shot = ParseCommandLine(
      {"quolar-viewer", "--screenshot", "w.png", "--tab", "3", "--field", "105", "a_rt.log"},
      error);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->mode, Options::Mode::Screenshot);
  EXPECT_EQ(shot->screenshotPath, "w.png");
  EXPECT_EQ(shot->tab, 3);
  EXPECT_EQ(shot->field, 105);
  EXPECT_FALSE(shot->ChartWindowWanted());

  auto charts =
      ParseCommandLine({"quolar-viewer", "--chart-window", "PanelVoltX,PanelVoltY;BattVolt0",
                        "--save-layout", "l.json", "--screenshot", "c.png", "a_rt.log"},
                       error);
  ASSERT_TRUE(charts);
  EXPECT_EQ(charts->mode, Options::Mode::Screenshot);
  EXPECT_EQ(charts->chartFields, "PanelVoltX,PanelVoltY;BattVolt0");
  EXPECT_EQ(charts->saveLayoutPath, "l.json");
  EXPECT_TRUE(charts->ChartWindowWanted());
  auto layout = ParseCommandLine({"quolar-viewer", "--layout", "l.json"}, error);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->mode, Options::Mode::Window);
  EXPECT_EQ(layout->layoutPath, "l.json");
  EXPECT_TRUE(layout->ChartWindowWanted());
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason) {
  const QStringList bad[] = {
      {"quolar-viewer", "--tab", "5"},
      {"quolar-viewer", "--field", "70"},
      {"quolar-viewer", "--field", "x"},
      {"quolar-viewer", "--frobnicate"},
      {"quolar-viewer", "--screenshot"},
      {"quolar-viewer", "--dump-json", "--screenshot", "x.png"},
      {"quolar-viewer", "--chart-window", "A", "--layout", "l.json"},
      {"quolar-viewer", "--save-layout", "l.json"},
      {"quolar-viewer", "--chart-window"},
  };
  for (const QStringList& arguments : bad) {
    QString error;
    EXPECT_FALSE(ParseCommandLine(arguments, error)) << arguments.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}
