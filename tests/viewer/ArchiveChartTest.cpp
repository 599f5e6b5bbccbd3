// The chart window over an archive: reduced data over the whole mission, records inside a pass.
#include <QTest>
#include <filesystem>

#include "ChartWindowFixture.h"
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
    auto archive =
        archive::Archive::OpenSqlite(folder.PathOf("archive.sqlite"), archive::IfMissing::Make);
    QuietImport quiet;
    const archive::ImportSummary summary =
        archive->Import({folder.PathOf("north")}, archive::ImportOptions{}, quiet);
    ASSERT_EQ(summary.framesNew, 2 * 720);
    charts = &window->ShowChartWindow();
    charts->ShowArchive(std::shared_ptr<archive::Archive>(std::move(archive)));
    Open("BattVolt0");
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

}  // namespace
