// The operator's chart options in the window: time axis, limits, eclipse shading, titles.
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "LogLines.h"
#include "PixelProbe.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "viewer/LimitChecks.h"
#include "viewer/RgbColour.h"
#include "viewer/SettingsFiles.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace {

// One realtime record as the tests write it: its time text, field 5 (the field the limits files
// here call PanelVoltX) and field 63, the eclipse flag; the defaults give a value of 100, inside
// every limit used below, and no eclipse.
struct Frame {
  std::string time;
  int panelVoltX = 100;
  int inEclipse = 0;
};

// Builds a realtime log from the header line and one marker line per frame, with fields 2, 5 and
// 63 set from the frame and each line ended by CR LF. Frames are written in the order given, so a
// test can leave a time unreadable or make a gap between passes.
std::string RealtimeLog(const std::vector<Frame>& frames) {
  std::string text = std::string(kHeaderLine) + "\r\n";
  for (const Frame& f : frames) {
    text +=
        MarkerLine(
            {{2, f.time}, {5, std::to_string(f.panelVoltX)}, {63, std::to_string(f.inEclipse)}}) +
        "\r\n";
  }
  return text;
}

// Formats the time that many seconds after 2017-03-02 12:00:00. For example, 3612 gives
// "2017-03-02 13:00:12": 12 + 3612 / 3600 = 13 hours, 3612 / 60 % 60 = 0 minutes and 3612 % 60 =
// 12 seconds. Hours are not carried into the next day, and the tests stay within two hours.
std::string TimeAt(int seconds) {
  char time[32];
  std::snprintf(time, sizeof time, "2017-03-02 %02d:%02d:%02d", 12 + seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  return time;
}

}  // namespace

// Opens hand-written logs in a shown main window and inspects its realtime chart, value boxes,
// status line and menu actions, mostly by pixel colour.
class OperatorCharts : public WindowFixture {
 protected:
  // Holds each test's logs and settings files.
  TempFolder folder;
  // The realtime chart, kept by Load; X and Y read its axes, so they need Load first.
  QCustomPlot* chart = nullptr;

  // Writes the realtime log, a two-record WOD log (12:00 and 12:01) and a one-record HRD log
  // beside it, then shows the window, opens the set and keeps the chart.
  void Load(const std::vector<Frame>& frames) {
    const std::string log = folder.Write("pass_rt.log", RealtimeLog(frames));
    folder.Write("pass_wo.log", "2017-03-02 12:00:00,7,1\r\n2017-03-02 12:01:00,8,2\r\n");
    folder.Write("pass_hr.log", "2017-03-02 12:00:00,1\r\n");
    window->show();
    OpenLogs({log});
    chart = Chart();
  }
  // Frames 12 s apart, field 5 given by the function.
  template <typename Value>
  std::vector<Frame> Frames(int count, Value value) {
    std::vector<Frame> frames;
    // Record r stands 12 r seconds past noon, so record 1 is at 12:00:12. Since r counts from 1,
    // value(r) gives the value for the navigator's record number r.
    for (int r = 1; r <= count; ++r) frames.push_back({TimeAt(12 * r), value(r)});
    return frames;
  }
  // The false marks the file as not named on the command line, so a missing file is not reported,
  // as the test of faulty limits shows.
  void UseLimits(const std::string& text) {
    viewer::ReadLimits(*window, QString::fromStdString(folder.Write("limits.ini", text)), false);
  }
  QImage Grab(QWidget* widget) {
    // A chart is replotted first so the picture shows its current options.
    if (auto* plot = qobject_cast<QCustomPlot*>(widget)) plot->replot();
    return widget->grab().toImage();
  }
  // Turns a key (a record number, or UTC seconds on the time axis) into a pixel column of the kept
  // chart; Y does the same for a value and a pixel row.
  int X(double key) const { return static_cast<int>(chart->xAxis->coordToPixel(key)); }
  int Y(double value) const { return static_cast<int>(chart->yAxis->coordToPixel(value)); }
  QAction* Action(const char* name) const { return Find<QAction>(name); }
};

TEST_F(OperatorCharts, AnAlarmColoursTheValueBoxTextAndTheChartDrawsTheLimit) {
  UseLimits("[PanelVoltX]\nalarm_low = 50\nwarn_high = 1000\n");
  // Record 1 at 40 is under alarm_low and record 3 at 1200 is over warn_high. Every other record
  // is at 100, inside both limits.
  Load(Frames(20, [](int r) { return r == 1 ? 40 : r == 3 ? 1200 : 100; }));
  // Opening a set shows record 1, the record in alarm.
  ASSERT_EQ(Navigator()->value(), 1);

  const auto text = [this](int index) { return Grab(ValueBox(index)); };
  const QRect whole(0, 0, 1000, 1000);
  EXPECT_GT(CountPixels(text(5), whole, Reddish), 0);
  EXPECT_EQ(CountPixels(text(6), whole, Reddish), 0);  // no limits: black text
  // Record 3 is only over the warning limit: its text is amber and not red.
  Navigator()->setValue(3);
  EXPECT_GT(CountPixels(text(5), whole, Amberish), 0);
  EXPECT_EQ(CountPixels(text(5), whole, Reddish), 0);
  // Record 2 breaks no limit, so its text shows neither colour.
  Navigator()->setValue(2);
  EXPECT_EQ(CountPixels(text(5), whole, Amberish) + CountPixels(text(5), whole, Reddish), 0);

  // Both limit lines across the chart; the warning line above every bar is kept in view.
  const QImage image = Grab(chart);
  const QRect area = chart->axisRect()->rect();
  // Each limit line must lie inside the plot area and cover more than a quarter of its width in
  // its own colour, within a tolerance of 8.
  for (const auto& [value, colour] :
       {std::pair{50.0, viewer::kAlarmColour}, std::pair{1000.0, viewer::kWarningColour}}) {
    ASSERT_TRUE(area.contains(area.center().x(), Y(value))) << value;
    EXPECT_GT(CountPixels(image, QRect(area.left(), Y(value) - 1, area.width(), 3),
                          Near(viewer::ToQColor(colour), 8)),
              area.width() / 4)
        << value;
  }
  // A 7 by 3 pixel box at key 1 and value 20 lies inside record 1's bar, which reaches 40 and is
  // drawn in the alarm colour.
  EXPECT_GT(CountPixels(image, QRect(X(1) - 3, Y(20), 7, 3),
                        Near(viewer::ToQColor(viewer::kAlarmColour), 8)),
            0);  // record 1's bar
}

TEST_F(OperatorCharts, FaultyLimitLinesAreReportedWithTheirNumbersAndTheRestLoads) {
  UseLimits("# limits\n[PanelVoltX]\nalarm_lo = 50\nalarm_high = 150\n[Nothing]\n");
  // Both faults are reported in a single message.
  ASSERT_EQ(prompts.messages.size(), 1u);
  const QString message = prompts.messages[0].text;
  EXPECT_TRUE(message.contains("limits.ini line 3: unknown key \"alarm_lo\""))
      << message.toStdString();
  EXPECT_TRUE(message.contains("limits.ini line 5: unknown field \"Nothing\""));
  // Record 1 at 200 is over the alarm_high of 150 that loaded despite the faults, so its box turns
  // red.
  Load(Frames(3, [](int r) { return r == 1 ? 200 : 100; }));
  EXPECT_GT(CountPixels(Grab(ValueBox(5)), QRect(0, 0, 999, 999), Reddish), 0);

  prompts.messages.clear();
  viewer::ReadLimits(*window, QString::fromStdString(folder.PathOf("absent.ini")), false);
  EXPECT_TRUE(prompts.messages.empty());  // limits.ini beside the program is optional
  // With true the file counts as asked for, so its absence is reported.
  viewer::ReadLimits(*window, QString::fromStdString(folder.PathOf("absent.ini")), true);
  ASSERT_EQ(prompts.messages.size(), 1u);  // one asked for on the command line is not
  EXPECT_TRUE(prompts.messages[0].text.contains("absent.ini"));
}

TEST_F(OperatorCharts, NextAndPreviousOutOfLimitRecordMoveTheNavigatorAndNameTheFields) {
  UseLimits("[PanelVoltX]\nwarn_high = 120\nalarm_high = 150\n");
  // Record 4 at 200 is over alarm_high and record 9 at 130 is over only warn_high; every other
  // record, at 100, is inside both.
  Load(Frames(12, [](int r) { return r == 4 ? 200 : r == 9 ? 130 : 100; }));
  Action("MnuNextOutOfLimit")->trigger();
  EXPECT_EQ(Navigator()->value(), 4);
  EXPECT_EQ(ValueBox(5)->text(), "200");
  EXPECT_EQ(StatusLine(), "Record 4: PanelVoltX alarm");
  // The window must be active before key clicks are sent to it.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // Ctrl+Right searches forward from record 4 and skips the in-limit records to reach record 9.
  QTest::keyClick(window.get(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Navigator()->value(), 9);
  EXPECT_EQ(StatusLine(), "Record 9: PanelVoltX warning");
  // There is no later record out of limits, so the navigator stays and the status line says so.
  Action("MnuNextOutOfLimit")->trigger();
  EXPECT_EQ(Navigator()->value(), 9);
  EXPECT_TRUE(StatusLine().startsWith("No record after record 9"));
  // Ctrl+Left searches backward from record 9 to record 4.
  QTest::keyClick(window.get(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Navigator()->value(), 4);
}

// channels.ini is read before limits.ini, whose sections may then name its channels; a faulty
// definition is reported at its line and column, and the rest counts.
TEST_F(OperatorCharts, ChannelsWithLimitsJoinTheOutOfLimitSearch) {
  viewer::ReadChannels(
      *window,
      QString::fromStdString(folder.Write("channels.ini",
                                          "[Broken]\nexpr = PanelVoltX *\n[Double]\nunit = mV\n"
                                          "expr = 2 * PanelVoltX\n")),
      false);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains(
      "channels.ini line 2 column 20: [Broken] the expression ends too early"))
      << prompts.messages[0].text.toStdString();
  // Only the channel Double is kept.
  EXPECT_EQ(document->Channels().Size(), 1u);
  // This limits file names the channel Double as a section, which works only because channels.ini
  // was read first.
  UseLimits("[Double]\nwarn_high = 300\n");
  // The limits file adds no message of its own.
  ASSERT_EQ(prompts.messages.size(), 1u) << prompts.messages.back().text.toStdString();

  // Record 7 at 160 doubles to 320, over the warn_high of 300. Every other record doubles to 200,
  // which is under it.
  Load(Frames(12, [](int r) { return r == 7 ? 160 : 100; }));
  Action("MnuNextOutOfLimit")->trigger();
  EXPECT_EQ(Navigator()->value(), 7);
  EXPECT_EQ(StatusLine(), "Record 7: Double warning");
  // No later record breaks a limit, so the navigator stays at record 7.
  Action("MnuNextOutOfLimit")->trigger();
  EXPECT_EQ(Navigator()->value(), 7);
}

// The settings files' messages show their names' and lines' bad bytes escaped; a NUL cuts
// nothing.
TEST_F(OperatorCharts, SettingsFilesMessagesShowBadBytesEscaped) {
  using namespace std::string_literals;
  viewer::ReadChannels(
      *window,
      QString::fromStdString(
          folder.Write("ch\x1b.ini", "[A\0B]\nexpr = PanelVoltX\n[C\x1b]\nexpr = PanelVoltX +\n"s)),
      false);
  viewer::ReadLimits(
      *window,
      QString::fromStdString(folder.Write("lim\x1b.ini", "[No\x07]\n[PanelVoltX]\nx\0 = 1\n"s)),
      false);
  // Each file reports its faults in a single message.
  ASSERT_EQ(prompts.messages.size(), 2u);
  const QString channels = prompts.messages[0].text;
  const QString limits = prompts.messages[1].text;
  for (const char* says :
       {"ch\\x1b.ini line 1: [A\\x00B] a name holds a control character",
        "ch\\x1b.ini line 3: [C\\x1b] a name holds a control character",
        "ch\\x1b.ini line 4 column 20: [C\\x1b] the expression ends too early"}) {
    EXPECT_TRUE(channels.contains(says)) << channels.toStdString();
  }
  // The path at the head of the message is shown escaped too.
  EXPECT_TRUE(channels.startsWith("These channels of " +
                                  QString::fromStdString(folder.PathOf("ch\\x1b.ini"))));
  EXPECT_TRUE(limits.contains("lim\\x1b.ini line 1: unknown field \"No\\x07\""));
  EXPECT_TRUE(limits.contains("lim\\x1b.ini line 3: unknown key \"x\\x00\""));
  // Neither message holds any of the raw control characters written.
  for (const QString& text : {channels, limits}) {
    EXPECT_FALSE(text.contains(QChar(0x1b)) || text.contains(QChar(0)) || text.contains(QChar(7)))
        << text.toStdString();
  }
}

TEST_F(OperatorCharts, TheTimeAxisPlacesRecordsAtTheirUtcTimesOnEveryChart) {
  std::vector<Frame> frames = Frames(10, [](int) { return 100; });
  // Record 5 gets a time that cannot be read.
  frames[4].time = "not a time";
  Load(frames);
  Action("MnuTimeAxis")->trigger();
  chart->replot();
  EXPECT_TRUE(chart->xAxis->label().contains("1 record without a readable time left out"));
  EXPECT_TRUE(chart->xAxis->label().startsWith("UTC, 2017-03-02"));
  // The first record stands 12 s past noon.
  const double first = 1488456012;  // 2017-03-02 12:00:12 UTC
  // This point lies at record 2's time, 12 s after the first record, halfway up the plot.
  const QPoint onSecond(X(first + 12), chart->axisRect()->center().y());
  EXPECT_EQ(Interaction().RowAt(onSecond), 2);
  EXPECT_TRUE(Interaction().Readout(2).contains("\n2017-03-02T12:00:24Z\n"))
      << Interaction().Readout(2).toStdString();
  // The unreadable record has no place: pointing where it would be finds a neighbour or none.
  EXPECT_NE(Interaction().RowAt(QPoint(X(first + 48), onSecond.y())), 5);

  // WOD and HRD charts stand on their records' times too.
  Selector(105)->click();
  // The selector shows the WOD chart. The chart is resized and replotted so that its axis range is
  // set.
  QCustomPlot* wod = Chart("MSChart2");
  wod->resize(553, 345);
  wod->replot();
  // The WOD records at 12:00 and 12:01 put 30 s past noon inside the range.
  EXPECT_TRUE(wod->xAxis->range().contains(1488456000 + 30));
  EXPECT_EQ(wod->xAxis->label(), "UTC, 2017-03-02");

  Action("MnuTimeAxis")->trigger();                    // and back to categories
  // On categories the two records span 0.5 to 2.5, half a step past each end.
  EXPECT_DOUBLE_EQ(chart->xAxis->range().upper, 2.5);  // the two WOD records charted last
}

TEST_F(OperatorCharts, OnlyARecordGivesAToolTipInsideTheTimeAxisChart) {
  std::vector<Frame> frames = Frames(20, [](int) { return 100; });
  // Records 1 to 10 end at 12:02:00, and records 11 to 20 start at 13:02:12, which leaves a gap of
  // about an hour.
  for (int r = 11; r <= 20; ++r) frames[r - 1].time = TimeAt(3600 + 12 * r);  // an hour later
  Load(frames);
  Action("MnuTimeAxis")->trigger();
  chart->replot();
  const double first = 1488456012;  // 2017-03-02 12:00:12 UTC
  const int middle = chart->axisRect()->center().y();
  const struct {
    QPoint at;
    QString tip;  // the start of the tool tip shown, empty for none
  } points[] = {
      {{X(first + 12), middle}, "Record 2"},
      {{X(first + 1800), middle}, ""},  // the gap between the passes
      {{X(first + 1800), chart->axisRect()->bottom() + 8}, "graphical value"},  // the axis
  };
  // Any tip is hidden and gone before each probe, so a tip left from the point before cannot pass
  // for this point's tip.
  for (const auto& point : points) {
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    // A tool-tip help event is sent at the point, as hovering there would send.
    QHelpEvent help(QEvent::ToolTip, point.at, chart->mapToGlobal(point.at));
    QApplication::sendEvent(chart, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    EXPECT_EQ(shown.left(point.tip.size()), point.tip) << shown.toStdString();
    EXPECT_EQ(shown.isEmpty(), point.tip.isEmpty()) << shown.toStdString();
  }
  QToolTip::hideText();
}

TEST_F(OperatorCharts, EclipseShadingShadesTheRealtimeRecordsInEclipse) {
  std::vector<Frame> frames = Frames(60, [](int) { return 100; });
  // Records 21 to 40 are flagged in eclipse.
  for (int r = 21; r <= 40; ++r) frames[r - 1].inEclipse = 1;
  Load(frames);
  // Colours are probed two pixels below the top of the plot area.
  const int top = chart->axisRect()->rect().top() + 2;
  // Shading matches the default shading colour within a tolerance of 3.
  const auto shaded = Near(viewer::ToQColor(viewer::ChartMarks{}.shading), 3);
  EXPECT_FALSE(shaded(Grab(chart).pixelColor(X(30), top)));  // off by default
  Action("MnuEclipseShading")->trigger();
  for (const bool onTime : {false, true}) {
    if (onTime) Action("MnuTimeAxis")->trigger();
    // On the time axis record 30 stands at 360 s past noon and record 10 at 120 s. Record 30 lies
    // in eclipse and record 10 does not.
    const double key30 = onTime ? 1488456000 + 12 * 30 : 30;
    const double key10 = onTime ? 1488456000 + 12 * 10 : 10;
    const QImage image = Grab(chart);
    EXPECT_TRUE(shaded(image.pixelColor(X(key30), top))) << onTime;
    EXPECT_FALSE(shaded(image.pixelColor(X(key10), top))) << onTime;
  }

  // The same number of records read again with other flags and times: nothing kept from before.
  for (Frame& frame : frames) frame.inEclipse = 0;
  // Now records 1 to 20 are in eclipse and the records stand 24 s apart. Record 10, at 240 s, must
  // be shaded, and record 30, at 720 s, must not.
  for (int r = 1; r <= 20; ++r) frames[r - 1].inEclipse = 1;
  for (int r = 1; r <= 60; ++r) frames[r - 1].time = TimeAt(24 * r);
  folder.Write("pass_rt.log", RealtimeLog(frames));
  Action("MnuReload")->trigger();
  document->WaitUntilRead();
  const QImage image = Grab(chart);
  EXPECT_TRUE(shaded(image.pixelColor(X(1488456000 + 24 * 10), top)));
  EXPECT_FALSE(shaded(image.pixelColor(X(1488456000 + 24 * 30), top)));
  // The range reaches the new last record, at 1440 s past noon.
  EXPECT_GE(chart->xAxis->range().upper, 1488456000 + 24 * 60);
}

TEST_F(OperatorCharts, ASavedPictureCarriesItsTitle) {
  Load(Frames(30, [](int r) { return r; }));
  const std::string path = folder.PathOf("chart.png");
  ASSERT_TRUE(Interaction().SavePicture(QString::fromStdString(path), 1));
  const QImage picture(QString::fromStdString(path));
  const QImage plain = Grab(chart);
  ASSERT_EQ(picture.size(), plain.size());
  // The title's text stands across the middle of the top rows, where the chart alone has none.
  const QRect titleRow(plain.width() / 4, 0, plain.width() / 2, 14);
  const auto dark = [](QColor c) { return c.lightness() < 100; };
  EXPECT_EQ(CountPixels(plain, titleRow, dark), 0);
  // More than 40 dark pixels there mean text was drawn.
  EXPECT_GT(CountPixels(picture, titleRow, dark), 40);
}

TEST_F(OperatorCharts, OptionsAreRememberedOnlyByWindowsThatAskForIt) {
  // A window that remembers keeps the time axis for the next window made.
  MakeWindow({.rememberChartOptions = true});
  Action("MnuTimeAxis")->trigger();
  EXPECT_TRUE(Action("MnuTimeAxis")->isChecked());
  MakeWindow({.rememberChartOptions = true});
  EXPECT_TRUE(Action("MnuTimeAxis")->isChecked());
  EXPECT_FALSE(Action("MnuEclipseShading")->isChecked());
  MakeWindow({});  // headless: only what it is told
  EXPECT_FALSE(Action("MnuTimeAxis")->isChecked());
  // The stored chart options are removed, so later tests start without them.
  QSettings(QSettings::IniFormat, QSettings::UserScope, "Quolar-1", "quolar-viewer")
      .remove("charts");
}

TEST_F(OperatorCharts, OptionsGivenForOneRunAreNotRemembered) {
  const auto settings = [] {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Quolar-1",
                                       "quolar-viewer");
  };
  const auto lastLayout = [&] {
    return viewer::LayoutFromJson(settings()->value("chartWindow/lastLayout").toByteArray())
        .layout.value_or(viewer::ChartLayout{});
  };
  const viewer::WindowOptions remembering{.rememberChartOptions = true,
                                          .rememberChartLayout = true};
  // What --time-axis and --eclipse do, with --chart-window too: the options of this run only.
  MakeWindow(remembering);
  // These calls stand for command-line options. They change this window but are never stored.
  window->SetTimeAxis(true);
  window->SetEclipseShading(true);
  EXPECT_TRUE(Action("MnuTimeAxis")->isChecked());
  viewer::ChartWindow& charts = window->ShowChartWindow();
  charts.ApplyLayout(viewer::LayoutFromFieldList("PanelVoltX;BattVolt0"));
  charts.SetTimeAxis(true);
  EXPECT_TRUE(charts.CurrentLayout().timeAxis);
  // Closing the chart window stores its layout. Its time axis is off, as it was before the option
  // was given.
  charts.close();
  EXPECT_FALSE(settings()->contains("charts/timeAxis"));
  EXPECT_FALSE(settings()->contains("charts/eclipseShading"));
  EXPECT_EQ(lastLayout().plots.size(), 2u);  // the window as it was left, on record numbers
  EXPECT_FALSE(lastLayout().timeAxis);
  // A new window starts from what was stored, and the run's options were not stored.
  MakeWindow(remembering);
  EXPECT_FALSE(Action("MnuTimeAxis")->isChecked());
  EXPECT_FALSE(Action("MnuEclipseShading")->isChecked());
  EXPECT_FALSE(window->ShowChartWindow().CurrentLayout().timeAxis);

  // What the user chooses in the menus is kept.
  Action("MnuEclipseShading")->trigger();
  viewer::ChartWindow& chosen = window->ShowChartWindow();
  chosen.findChild<QAction*>("MnuChartTimeAxis")->trigger();
  chosen.close();
  EXPECT_TRUE(settings()->value("charts/eclipseShading").toBool());
  EXPECT_TRUE(lastLayout().timeAxis);
  // The stored settings are removed, so later tests start without them.
  settings()->remove("charts");
  settings()->remove("chartWindow");
}
