// The chart window over an archive: reduced data over the whole mission, records inside a pass.
#include <QTest>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "ChartWindowFixture.h"
#include "PassLines.h"
#include "archive/Archive.h"
#include "telemetry/UtcTime.h"

namespace {

constexpr double kDay = 86400;
constexpr double kFirstFrame = 1488456000;  // 2017-03-02 12:00:00 UTC

// Frames every 10 s for two hours at noon of the given days after the first: BattVolt0 runs
// 7000 + (i * 7) % 13, a saw-tooth around its mean.
std::string MissionLog(std::initializer_list<int> days) {
  std::string text = std::string(kHeaderLine) + "\r\n";
  int i = 0;
  for (const int day : days) {
    for (int s = 0; s < 7200; s += 10, ++i) {
      char payload[16];
      std::snprintf(payload, sizeof payload, "%08X", i);
      text += MarkerLine({{2, telemetry::PlainUtcTime(kFirstFrame + day * kDay + s)},
                          {8, std::to_string(7000 + (i * 7) % 13)},
                          {68, payload}}) +
              "\r\n";
    }
  }
  return text;
}

// The series' colour over white at the band's strength.
QColor Pale(QColor colour) {
  const auto blend = [](int c) { return 255 + (c - 255) * 60 / 255; };
  return QColor(blend(colour.red()), blend(colour.green()), blend(colour.blue()));
}

class ArchiveChart : public ChartWindowFixture {
 protected:
  void SetUp() override {
    // Days 0 and 2 have frames, day 1 none.
    std::filesystem::create_directories(folder.PathOf("north"));
    folder.Write("north/mission_rt.log", MissionLog({0, 2}));
    {
      auto archive =
          archive::Archive::OpenSqlite(folder.PathOf("archive.sqlite"), archive::IfMissing::Make);
      QuietImport quiet;
      const archive::ImportSummary summary =
          archive->Import({folder.PathOf("north")}, archive::ImportOptions{}, quiet);
      ASSERT_EQ(summary.framesNew, 2 * 720);
    }
    charts = &window->ShowChartWindow();
    charts->ShowArchive(QString::fromStdString(folder.PathOf("archive.sqlite")));
    Open("BattVolt0");
    charts->WaitUntilDrawn();
  }
  struct QuietImport : archive::ImportListener {};
  int X(double time) const { return PixelOf(0, time).x(); }
};

TEST_F(ArchiveChart, TheWholeArchiveDrawsFromBucketsWithAGapWhereADayHasNoFrames) {
  EXPECT_EQ(store->StoredCount(telemetry::LogKind::Realtime), 0);  // no log was read
  const QImage picture = Grab();
  const double noon0 = kFirstFrame + 3600, noon1 = noon0 + kDay, noon2 = noon0 + 2 * kDay;
  // The mean as a line and the minimum-to-maximum band around it, on both days with frames.
  for (const double time : {noon0, noon2}) {
    SCOPED_TRACE(telemetry::IsoUtcTime(time));
    EXPECT_GT(Pixels(picture, Column(0, X(time)), kFirstColour), 0);
    EXPECT_GT(Pixels(picture, Column(0, X(time)), Pale(kFirstColour), 12), 30);
  }
  // The value axis takes the band in: it stays clear of the plot's top and bottom.
  const QRect area = Area(0);
  for (const QRect edge :
       {QRect(area.left(), area.top(), area.width(), area.height() / 40),
        QRect(area.left(), area.bottom() - area.height() / 40, area.width(), area.height() / 40)}) {
    EXPECT_EQ(Pixels(picture, edge, Pale(kFirstColour), 12), 0);
  }
  // Nothing joins the days across the empty one.
  EXPECT_EQ(Pixels(picture, Column(0, X(noon1)), kFirstColour), 0);
  EXPECT_EQ(Pixels(picture, Column(0, X(noon1)), Pale(kFirstColour), 12), 0);
}

TEST_F(ArchiveChart, ZoomingIntoAPassDrawsTheRecordsThemselves) {
  const double from = kFirstFrame + 1800;
  Rect(0)->axis(QCPAxis::atBottom)->setRange(from, from + 600);
  // The view settles, then the archive is read again.
  QTest::qWait(400);
  charts->WaitUntilDrawn();
  const QImage picture = Grab();
  const QRect middle(X(from + 250), Area(0).top(), X(from + 350) - X(from + 250), Area(0).height());
  // The saw-tooth of the records spans the plot's height; no band is left.
  int rows = 0;
  for (int y = middle.top(); y <= middle.bottom(); ++y) {
    if (Pixels(picture, QRect(middle.left(), y, middle.width(), 1), kFirstColour) > 0) ++rows;
  }
  EXPECT_GT(rows, Area(0).height() / 2);
  EXPECT_EQ(Pixels(picture, middle, Pale(kFirstColour), 12), 0);
}

// The values the mission log gives BattVolt0, frame by frame, with their times.
std::vector<std::pair<double, double>> MissionRecords(std::initializer_list<int> days) {
  std::vector<std::pair<double, double>> records;
  int i = 0;
  for (const int day : days) {
    for (int s = 0; s < 7200; s += 10, ++i) {
      records.emplace_back(kFirstFrame + day * kDay + s, 7000 + (i * 7) % 13);
    }
  }
  return records;
}

TEST_F(ArchiveChart, StatisticsOfAViewAreThoseOfItsRecordsNotOfTheBucketsDrawn) {
  const auto direct = [](double from, double to) {
    int count = 0;
    double minimum = INFINITY, maximum = -INFINITY, sum = 0;
    for (const auto& [time, value] : MissionRecords({0, 2})) {
      if (time < from || time > to) continue;
      ++count;
      minimum = std::min(minimum, value);
      maximum = std::max(maximum, value);
      sum += value;
    }
    return std::tuple(count, minimum, maximum, sum / count);
  };
  struct View {
    const char* name;
    std::optional<std::pair<double, double>> keys;
  } views[] = {{"the whole mission", std::nullopt},
               {"from inside a bucket over both days",
                {{kFirstFrame + 1234, kFirstFrame + 2 * kDay + 3001}}},
               {"inside one pass", {{kFirstFrame + 605, kFirstFrame + 4000}}}};
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    if (view.keys) Rect(0)->axis(QCPAxis::atBottom)->setRange(view.keys->first, view.keys->second);
    QTest::qWait(300);
    charts->WaitUntilDrawn();
    const QCPRange shown = Rect(0)->axis(QCPAxis::atBottom)->range();
    const auto [count, minimum, maximum, mean] = direct(shown.lower, shown.upper);
    EXPECT_EQ(Cell(0, "Count"), QString::number(count));
    EXPECT_EQ(Figure(0, "Minimum"), minimum);
    EXPECT_EQ(Figure(0, "Maximum"), maximum);
    EXPECT_NEAR(Figure(0, "Mean"), mean, 1e-3);
  }
}

// A channel over the whole mission: the archive's own reduced data once it keeps the channel
// for the team; before that the plot says why it draws nothing. Its statistics are those of its
// records either way.
TEST_F(ArchiveChart, AChannelOverTheWholeMissionIsDrawnOnceTheArchiveKeepsIt) {
  const auto noteShown = [this] {
    QStringList shown;
    for (int i = 0; i < Stack()->itemCount(); ++i) {
      auto* text = qobject_cast<QCPItemText*>(Stack()->item(i));
      if (text != nullptr && text->visible()) shown << text->text();
    }
    return shown.join('\n');
  };
  const auto expectFigures = [this] {
    double sum = 0;
    for (const auto& [time, value] : MissionRecords({0, 2})) sum += 2 * value;
    EXPECT_EQ(Cell(0, "Count"), "1440");
    EXPECT_EQ(Figure(0, "Minimum"), 14000);
    EXPECT_EQ(Figure(0, "Maximum"), 14024);
    EXPECT_NEAR(Figure(0, "Mean"), sum / 1440, 0.01);  // as many digits as the table shows
  };
  const double noon0 = kFirstFrame + 3600, noon2 = noon0 + 2 * kDay;
  ASSERT_TRUE(charts->AddNewChannel({"Twice", "mV", "2 * BattVolt0"}));
  Open("Twice");
  charts->WaitUntilDrawn();
  EXPECT_TRUE(noteShown().contains("Twice is not kept by the archive"))
      << noteShown().toStdString();
  EXPECT_EQ(Pixels(Grab(), Column(0, X(noon0)), kFirstColour), 0);
  expectFigures();

  ASSERT_TRUE(archive::Archive::OpenSqlite(folder.PathOf("archive.sqlite"))
                  ->AddChannel({"Twice", "mV", "2 * BattVolt0"})
                  .empty());
  Open("Twice");
  charts->WaitUntilDrawn();
  EXPECT_EQ(noteShown(), "");
  const QImage picture = Grab();
  for (const double time : {noon0, noon2}) {
    EXPECT_GT(Pixels(picture, Column(0, X(time)), kFirstColour), 0);
    EXPECT_GT(Pixels(picture, Column(0, X(time)), Pale(kFirstColour), 12), 30);
  }
  expectFigures();
}

// A station imports while the chart is open: the chart and its figures follow without a click.
TEST_F(ArchiveChart, AnImportAtAStationShowsInTheOpenChartWithItsFigures) {
  const double noon3 = kFirstFrame + 3600 + 3 * kDay;
  Rect(0)->axis(QCPAxis::atBottom)->setRange(kFirstFrame - 3600, kFirstFrame + 4 * kDay);
  QTest::qWait(300);
  charts->WaitUntilDrawn();
  ASSERT_EQ(Cell(0, "Count"), "1440");
  ASSERT_EQ(Pixels(Grab(), Column(0, X(noon3)), kFirstColour), 0);

  // Day 3's two hours at another station, payloads of their own.
  std::string day3 = std::string(kHeaderLine) + "\r\n";
  for (int s = 0, i = 0; s < 7200; s += 10, ++i) {
    day3 += MarkerLine({{2, telemetry::PlainUtcTime(kFirstFrame + 3 * kDay + s)},
                        {8, std::to_string(7000 + (i * 7) % 13)},
                        {68, "D3" + std::to_string(i)}}) +
            "\r\n";
  }
  std::filesystem::create_directories(folder.PathOf("south"));
  folder.Write("south/later_rt.log", day3);
  {
    auto station = archive::Archive::OpenSqlite(folder.PathOf("archive.sqlite"));
    QuietImport quiet;
    station->Import({folder.PathOf("south")}, archive::ImportOptions{}, quiet);
  }
  const int expected = 1440 + 720;
  ASSERT_TRUE(QTest::qWaitFor(
      [this, expected] {
        charts->WaitUntilDrawn();
        return Cell(0, "Count") == QString::number(expected);
      },
      5000))
      << Cell(0, "Count").toStdString();
  EXPECT_GT(Pixels(Grab(), Column(0, X(noon3)), kFirstColour), 0);
}

TEST_F(ArchiveChart, TheRecordsAreDrawnOnceTheViewSpansTwoHoursOrLess) {
  const auto keysDrawn = [this](double span) {
    const double from = kFirstFrame + 1800;
    Rect(0)->axis(QCPAxis::atBottom)->setRange(from, from + span);
    QTest::qWait(300);
    charts->WaitUntilDrawn();
    std::vector<double> keys;
    const QCPGraph* line = Lines(0).front();
    for (int i = 0; i < line->dataCount(); ++i) {
      if (!std::isnan(line->data()->at(i)->value)) keys.push_back(line->data()->at(i)->key);
    }
    return keys;
  };
  // A little over two hours: the middles of ten-minute buckets.
  for (const double key : keysDrawn(2 * 3600 + 60)) {
    EXPECT_EQ(std::fmod(key - kFirstFrame, 600), 300) << telemetry::IsoUtcTime(key);
  }
  // Two hours: every record, ten seconds apart.
  const std::vector<double> records = keysDrawn(2 * 3600);
  ASSERT_GT(records.size(), 100u);
  for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i] - records[i - 1], 10);
}

// Two days of passes nine minutes long, three hours apart: each alone in its bucket at every level
// of the reduced data a view of them reads.
class ShortPasses : public ChartWindowFixture {
 protected:
  static constexpr int kPasses = 16;
  static constexpr double kApart = 3 * 3600;
  static double StartOf(int pass) { return kFirstFrame + pass * kApart + 60; }

  void SetUp() override {
    std::string text = std::string(kHeaderLine) + "\r\n";
    for (int pass = 0; pass < kPasses; ++pass) {
      text += PassLines(StartOf(pass), 54, 10, 7000 + 100 * (pass % 4));
    }
    std::filesystem::create_directories(folder.PathOf("north"));
    folder.Write("north/short_rt.log", text);
    {
      auto archive =
          archive::Archive::OpenSqlite(folder.PathOf("archive.sqlite"), archive::IfMissing::Make);
      archive::ImportListener quiet;
      archive->Import({folder.PathOf("north")}, {}, quiet);
    }
    charts = &window->ShowChartWindow();
    charts->ShowArchive(QString::fromStdString(folder.PathOf("archive.sqlite")));
    Open("BattVolt0");
    charts->WaitUntilDrawn();
  }
};

TEST_F(ShortPasses, EveryPassIsSeenAtEveryZoomAndTheGapsBetweenStayEmpty) {
  // The whole mission (hour buckets), a few passes (ten-minute buckets), one pass (its records).
  for (const double span : {0.0, 8 * 3600.0, 3600.0}) {
    SCOPED_TRACE(span);
    if (span > 0) {
      Rect(0)->axis(QCPAxis::atBottom)->setRange(kFirstFrame, kFirstFrame + span);
      QTest::qWait(300);
      charts->WaitUntilDrawn();
    }
    const QCPRange view = Rect(0)->axis(QCPAxis::atBottom)->range();
    const QImage picture = Grab();
    for (int pass = 0; pass < kPasses && StartOf(pass) < view.upper; ++pass) {
      // Drawn within the hour of its start, whatever the bucket it stands for.
      const int left = PixelOf(0, StartOf(pass)).x();
      const int right = std::min(PixelOf(0, StartOf(pass) + 3600).x(), Area(0).right());
      EXPECT_GT(Pixels(picture, QRect(left - 2, Area(0).top(), right - left + 5, Area(0).height()),
                       kFirstColour),
                0)
          << "pass " << pass;
      // Halfway to the next pass nothing is drawn.
      const double between = StartOf(pass) + kApart / 2;
      if (between < view.upper) {
        EXPECT_EQ(Pixels(picture, Column(0, PixelOf(0, between).x()), kFirstColour), 0)
            << "after pass " << pass;
      }
    }
  }
}

}  // namespace
