// Following a pass in the window: new records come in without losing the user's place.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <fstream>

#include "ChartProbe.h"
#include "LogLines.h"
#include "PixelProbe.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "viewer/SettingsFiles.h"

namespace {

std::string Frames(int first, int last) {
  std::string text;
  for (int r = first; r <= last; ++r) {
    char time[32];
    std::snprintf(time, sizeof time, "2017-03-02 12:%02d:%02d", (r / 60) % 60, r % 60);
    text += MarkerLine({{2, time}, {5, std::to_string(r)}}) + "\r\n";
  }
  return text;
}

// Pixels of the paused-view mark: a strong orange nothing else on the charts is drawn in.
int MarkPixels(QCustomPlot* chart) {
  const QImage picture = Picture(chart);
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) == qRgb(214, 94, 0);
  }
  return count;
}

}  // namespace

class FollowInWindow : public WindowFixture {
 protected:
  TempFolder folder;
  std::string log;
  QCustomPlot* chart = nullptr;

  void SetUp() override { FollowEvery(10); }

  void Open(int frames) {
    log = folder.Write("pass_rt.log", std::string(kHeaderLine) + "\r\n" + Frames(1, frames));
    folder.Write("pass_wo.log", "W1,7,1\r\n");
    folder.Write("pass_hr.log", "H1,1\r\n");
    window->show();
    OpenLogs({log});
    chart = Chart();
    chart->replot();
  }
  void Follow() {
    Find<QAction>("MnuFollowLogs")->trigger();
    document->WaitUntilRead();
  }
  void Append(int first, int last) { std::ofstream(log, std::ios::app) << Frames(first, last); }
  template <typename Condition>
  bool WaitUntil(Condition condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 3000) QTest::qWait(5);
    return condition();
  }
  bool Taken(int32_t count) {
    return WaitUntil([&] { return store->State().Count(telemetry::LogKind::Realtime) == count; }) &&
           WaitUntil([&] { return DrawnRows(chart) == count; });
  }
};

TEST_F(FollowInWindow, AZoomAwayFromTheEndIsKeptAndMarkedTheEndSlidesTheWholeGrows) {
  Open(100);
  Follow();
  // the whole log in view grows with it
  Append(101, 110);
  ASSERT_TRUE(Taken(110));
  EXPECT_EQ(chart->xAxis->range(), QCPRange(0.5, 110.5));
  EXPECT_EQ(DrawnValues(chart).back(), 110);

  // a view of the newest records slides along at the same zoom
  chart->xAxis->setRange(90.5, 110.5);
  Append(111, 115);
  ASSERT_TRUE(Taken(115));
  EXPECT_EQ(chart->xAxis->range(), QCPRange(95.5, 115.5));
  chart->replot();
  EXPECT_EQ(MarkPixels(chart), 0);

  // a view elsewhere stays, marked as paused; a click on the mark brings the newest back
  chart->xAxis->setRange(20.5, 40.5);
  Append(116, 120);
  ASSERT_TRUE(Taken(120));
  EXPECT_EQ(chart->xAxis->range(), QCPRange(20.5, 40.5));
  chart->replot();
  EXPECT_GT(MarkPixels(chart), 50);
  const QImage picture = Picture(chart);
  QPoint mark;
  for (int y = 0; y < picture.height() && mark.isNull(); ++y) {
    for (int x = picture.width() - 1; x >= 0; --x) {
      if (picture.pixel(x, y) == qRgb(214, 94, 0)) {
        mark = QPoint(x - 3, y + 3);
        break;
      }
    }
  }
  QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, mark);
  EXPECT_EQ(chart->xAxis->range(), QCPRange(100.5, 120.5));
  EXPECT_EQ(Navigator()->value(), 1);  // the click was no click on a record
  chart->replot();
  EXPECT_EQ(MarkPixels(chart), 0);

  // End does the same from the keyboard
  chart->xAxis->setRange(1.5, 11.5);
  QTest::keyClick(chart, Qt::Key_End);
  EXPECT_EQ(chart->xAxis->range(), QCPRange(110.5, 120.5));
}

// A view from the first record to one before the last is no view of the newest: it stays put.
TEST_F(FollowInWindow, AViewFromTheFirstRecordToOneBeforeTheLastStaysPutAndMarked) {
  Open(100);
  Follow();
  chart->xAxis->setRange(0.5, 60.5);
  Append(101, 105);
  ASSERT_TRUE(Taken(105));
  EXPECT_EQ(chart->xAxis->range(), QCPRange(0.5, 60.5));
  chart->replot();
  EXPECT_GT(MarkPixels(chart), 50);
}

// Past the table, a followed log keeps its newest records: the navigator parked on the last
// one shows the newest frame, the status line says so, and its tool tip follows every update.
TEST_F(FollowInWindow, AFullTableKeepsTheNewestFramesWhileFollowed) {
  folder.Write("conf.ini", "RECORDS=6\n");
  viewer::ReadConfiguration(*window, QString::fromStdString(folder.Path()));
  Open(5);
  Navigator()->setValue(5);
  Follow();
  Append(6, 9);
  ASSERT_TRUE(WaitUntil([&] { return store->Count(telemetry::LogKind::Realtime) == 9; }));
  ASSERT_TRUE(WaitUntil([&] { return Navigator()->value() == 6; }));
  EXPECT_EQ(Navigator()->maximum(), 6);
  EXPECT_EQ(NavigatorText(), "#6 / 9");
  EXPECT_EQ(ValueBox(5)->text(), "9");  // the newest frame
  EXPECT_EQ(DrawnValues(chart), (std::vector<double>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(WholeStatus().toStdString(), "following: the newest 6 of 9 frames; " + log);
  std::ofstream(log, std::ios::app) << "no frame here\r\n";
  auto* status = Find<QLineEdit>("Text4");
  EXPECT_TRUE(WaitUntil([&] { return status->toolTip().contains("1 line without telemetry"); }))
      << status->toolTip().toStdString();
}

TEST_F(FollowInWindow, AParkedNavigatorFollowsTheNewestAndTheSelectedFieldStays) {
  Open(5);
  Selector(13)->click();
  Navigator()->setValue(5);  // parked on the last record
  Follow();
  Append(6, 8);
  ASSERT_TRUE(Taken(8));
  EXPECT_EQ(Navigator()->maximum(), 8);
  EXPECT_EQ(Navigator()->value(), 8);
  EXPECT_EQ(NavigatorText(), "#8 / 8");
  EXPECT_EQ(ValueBox(5)->text(), "8");
  EXPECT_TRUE(Selector(13)->isChecked());
  EXPECT_EQ(FrameCaption(), "SystemCurrentTotal (mA)");

  Navigator()->setValue(3);  // not parked: stays where the user put it
  Append(9, 9);
  ASSERT_TRUE(Taken(9));
  EXPECT_EQ(Navigator()->value(), 3);
  EXPECT_EQ(NavigatorText(), "#3 / 9");
  EXPECT_EQ(ValueBox(5)->text(), "3");
}

TEST_F(FollowInWindow, ALogOpenedBeforeItsFirstFrameIsFollowedFromItsFirst) {
  Open(0);
  Follow();
  Append(1, 3);
  ASSERT_TRUE(Taken(3));
  EXPECT_EQ(Navigator()->value(), 3);
  EXPECT_EQ(NavigatorText(), "#3 / 3");
}

TEST_F(FollowInWindow, ReloadKeepsTheFieldThePositionAndTheZoom) {
  Open(200);
  Selector(6)->click();
  Navigator()->setValue(42);
  chart->xAxis->setRange(30.5, 60.5);
  Append(201, 210);
  Find<QAction>("MnuReload")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 210);
  EXPECT_TRUE(Selector(6)->isChecked());
  EXPECT_EQ(FrameCaption(), "PanelVoltY (mV)");
  EXPECT_EQ(Navigator()->value(), 42);
  EXPECT_EQ(chart->xAxis->range(), QCPRange(30.5, 60.5));
  EXPECT_EQ(DrawnRows(chart), 210);
}

TEST_F(FollowInWindow, AnOverfullTableIsToldInWordsOnTheStatusLine) {
  folder.Write("conf.ini", "RECORDS=6\n");
  viewer::ReadConfiguration(*window, QString::fromStdString(folder.Path()));
  Open(8);
  EXPECT_EQ(WholeStatus().toStdString(), "8 frames, 6 shown: raise RECORDS in conf.ini; " + log);
  EXPECT_EQ(Navigator()->maximum(), 6);
  EXPECT_EQ(DrawnRows(chart), 6);
}
