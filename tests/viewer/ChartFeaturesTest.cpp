// What users of the window do beyond reading: readout, zoom, export, reload, follow, drop.
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <fstream>

#include "ChartProbe.h"
#include "LogLines.h"
#include "TempFolder.h"
#include "WindowFixture.h"

namespace {

// Each record r from first to last becomes one marker line after the header, all ending in CR LF.
// Field 5 holds 10 + r and field 13 holds r, so record 2 reads 12 as PanelVoltX below, and record
// 3 shows 13 in value box 5.
std::string Frames(int first, int last) {
  std::string text = std::string(kHeaderLine) + "\r\n";
  for (int r = first; r <= last; ++r) {
    char time[32];
    // The minute and second come from r, so record 75 is stamped 12:01:15, and every record of a
    // 2000-frame log still gets its own time.
    std::snprintf(time, sizeof time, "2017-03-02 12:%02d:%02d", r / 60, r % 60);
    text += MarkerLine({{2, time}, {5, std::to_string(10 + r)}, {13, std::to_string(r)}}) + "\r\n";
  }
  return text;
}

}  // namespace

// Each test gets its own folder, and `log` keeps the real-time log's path so a test can append to
// it later.
class ChartFeatures : public WindowFixture {
 protected:
  TempFolder folder;
  std::string log;
  QCustomPlot* chart = nullptr;

  // Next to the real-time log, Load writes a two-line WOD log and a one-line HRD log with the same
  // "pass_" prefix, then opens only the real-time one. The replot lays out the axis rect before
  // PixelOfRow maps rows to pixels.
  void Load(int frames) {
    log = folder.Write("pass_rt.log", Frames(1, frames));
    folder.Write("pass_wo.log", "W1,7,1\r\nW2,8,2\r\n");
    folder.Write("pass_hr.log", "H1,1\r\n");
    window->show();
    OpenLogs({log});
    chart = Chart();
    chart->replot();
  }
  // Lets the window handle events until the condition holds, for at most two seconds.
  template <typename Condition>
  bool WaitUntil(Condition condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 2000) QTest::qWait(5);
    // The condition is checked once more after the loop, so a timeout gives false and a success in
    // the last wait still gives true.
    return condition();
  }
  // The point's x comes from the key axis, and its y is the middle of the axis rect, so the point
  // is always inside the plot area.
  QPoint PixelOfRow(int row) const {
    return QPoint(static_cast<int>(chart->xAxis->coordToPixel(row)),
                  chart->axisRect()->center().y());
  }
  // The event is sent straight to the chart, and 120 is one wheel notch. The replot that follows
  // brings the axis ranges and pixel mapping up to date before the caller reads them.
  void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent wheel(at, chart->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart, &wheel);
    chart->replot();
  }
};

TEST_F(ChartFeatures, ReadoutNamesRecordLabelTimeAndValues) {
  Load(3);
  viewer::ChartInteraction& field = Interaction();
  EXPECT_EQ(field.RowAt(PixelOfRow(2)), 2);
  EXPECT_EQ(field.Readout(2), "Record 2   (12:00)\n2017-03-02 12:00:02 UTC\nPanelVoltX (mV): 12");
  // Point (2, 2) lies outside the axis rect, so no row is found and the chart keeps its fixed tool
  // tip.
  EXPECT_EQ(field.RowAt(QPoint(2, 2)), 0);  // outside the plot: the static tool tip stays
  EXPECT_EQ(chart->toolTip(), "graphical value");

  Selector(105)->click();  // a WOD group: every series of the row
  Chart("MSChart2")->resize(553, 345);
  EXPECT_EQ(Interaction("MSChart2").Readout(1),
            "Record 1   (-1)\nW1 UTC\nPanel Temp +X: 0\nPanel Temp -X: 0\nPanel Temp +Y: 0\n"
            "Panel Temp -Y: 0\nPanel Temp +Z: 0\nPanel Temp -Z: 0");
}

TEST_F(ChartFeatures, AClickOnARealtimeRecordShowsItInTheFieldPanel) {
  Load(3);
  // A click on the third record moves the navigator to it, and the field panel then shows that
  // record's field 5 (10 + 3).
  QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, PixelOfRow(3));
  EXPECT_EQ(Navigator()->value(), 3);
  EXPECT_EQ(ValueBox(5)->text(), "13");
  EXPECT_EQ(NavigatorText(), "#3 / 3");
}

TEST_F(ChartFeatures, WheelZoomsRowsCtrlWheelValuesDoubleClickResets) {
  // With 2000 records the whole log is drawn as impulses. Twenty notches at row 1000 narrow the
  // key range to under a tenth, still holding 1000 and leaving the value range alone, and the few
  // rows then in view are drawn as bars.
  Load(2000);
  const QCPRange whole = chart->xAxis->range();
  const QCPRange values = chart->yAxis->range();
  EXPECT_NE(qobject_cast<QCPGraph*>(chart->plottable(0)), nullptr);  // 2000 bars: impulses
  for (int i = 0; i < 20; ++i) Wheel(PixelOfRow(1000), 120);
  const QCPRange zoomed = chart->xAxis->range();
  EXPECT_LT(zoomed.size(), whole.size() / 10);
  EXPECT_TRUE(zoomed.contains(1000));
  EXPECT_EQ(chart->yAxis->range(), values);
  EXPECT_NE(qobject_cast<QCPBars*>(chart->plottable(0)), nullptr);  // few rows in view: bars
  // labels still every d-th row (d = 40 for 2000 rows), only those in view
  EXPECT_EQ(static_cast<int>(LabelStep(chart)) % 40, 0);
  for (double tick : chart->xAxis->tickVector()) EXPECT_TRUE(zoomed.contains(tick));

  // With Ctrl held, the wheel zooms only the value axis.
  Wheel(PixelOfRow(1000), 120, Qt::ControlModifier);
  EXPECT_LT(chart->yAxis->range().size(), values.size());

  // A double click puts both axes back to the ranges they had before any zoom.
  QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, PixelOfRow(1000));
  EXPECT_EQ(chart->xAxis->range(), whole);
  EXPECT_EQ(chart->yAxis->range(), values);
}

TEST_F(ChartFeatures, ExportsTheChartedRowsAndThePicture) {
  Load(3);
  viewer::ChartInteraction& field = Interaction();
  // The CSV starts with row, time and label, then one column per charted field named with its
  // unit, and every line ends in CR LF.
  const QString csv = field.DataAsCsv();
  EXPECT_EQ(csv,
            "row,time,label,PanelVoltX (mV)\r\n1,2017-03-02 12:00:01 UTC,12:00,11\r\n"
            "2,2017-03-02 12:00:02 UTC,12:00,12\r\n3,2017-03-02 12:00:03 UTC,12:00,13\r\n");
  field.CopyDataAsCsv();
  EXPECT_EQ(QApplication::clipboard()->text(), csv);

  // The path is typed without an extension, and SaveDataAsCsv adds ".csv", which is the file
  // opened below.
  prompts.savePath = QString::fromStdString(folder.PathOf("data"));  // no extension typed
  field.SaveDataAsCsv();
  QFile saved(prompts.savePath + ".csv");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), csv);

  // The range 1.5 to 3.5 covers only records 2 and 3, and filter 1 saves just the records in view.
  // The check drops the header with mid(1).
  chart->xAxis->setRange(1.5, 3.5);  // zoomed in on records 2 and 3
  prompts.saveFilter = 1;            // the records in view
  prompts.savePath = QString::fromStdString(folder.PathOf("view.csv"));
  field.SaveDataAsCsv();
  QFile view(prompts.savePath);
  ASSERT_TRUE(view.open(QIODevice::ReadOnly));
  EXPECT_EQ(
      QString::fromUtf8(view.readAll()).split("\r\n", Qt::SkipEmptyParts).mid(1),
      (QStringList{"2,2017-03-02 12:00:02 UTC,12:00,12", "3,2017-03-02 12:00:03 UTC,12:00,13"}));

  prompts.savePath = QString::fromStdString(folder.PathOf("chart"));
  prompts.saveFilter = 1;  // twice the size
  field.SaveChartAsPng();
  // The image is read back from the path with ".png" added.
  EXPECT_EQ(QImage(prompts.savePath + ".png").size(), chart->size() * 2);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartFeatures, ADragPansTheChartWithoutMovingTheNavigator) {
  Load(200);
  const QCPRange before = chart->xAxis->range();
  for (int i = 0; i < 5; ++i) Wheel(PixelOfRow(100), 120);  // zoom in so there is room to pan
  const QCPRange zoomed = chart->xAxis->range();
  const QPoint from = PixelOfRow(100);
  QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, from);
  // The move event says the left button is held, so the chart treats it as a drag 60 pixels to the
  // right.
  QMouseEvent move(QEvent::MouseMove, from + QPoint(60, 0),
                   chart->mapToGlobal(from + QPoint(60, 0)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(chart, &move);
  QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 0));
  // Dragging right brings earlier records into view, and the zoom width stays as the wheel left
  // it.
  EXPECT_LT(chart->xAxis->range().lower, zoomed.lower);  // panned towards earlier records
  EXPECT_LT(zoomed.size(), before.size());
  EXPECT_EQ(Navigator()->value(), 1);  // a drag is no click on a record
  EXPECT_EQ(NavigatorText(), "#1 / 200");
}

TEST_F(ChartFeatures, ReloadKeepsTheNavigatorWhereItWas) {
  Load(5);
  Navigator()->setValue(4);
  // One more record is appended with 99 in field 5, so a reload gives six records.
  std::ofstream(log, std::ios::app) << MarkerLine({{5, "99"}}) << "\r\n";
  Find<QAction>("MnuReload")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 6);
  EXPECT_EQ(Navigator()->value(), 4);
  EXPECT_EQ(NavigatorText(), "#4 / 6");
  // Value box 5 still shows record 4 (10 + 4), not the new one.
  EXPECT_EQ(ValueBox(5)->text(), "14");
}

TEST_F(ChartFeatures, FollowLogsPicksUpAppendedLinesQuietly) {
  FollowEvery(10);
  Load(3);
  Selector(13)->click();
  Find<QAction>("MnuFollowLogs")->trigger();
  document->WaitUntilRead();
  EXPECT_TRUE(Find<QAction>("MnuFollowLogs")->isChecked());
  // The header line and its CR LF are stripped, so only records 4 and 5 are added to the followed
  // log.
  std::ofstream(log, std::ios::app) << Frames(4, 5).substr(std::string(kHeaderLine).size() + 2);
  ASSERT_TRUE(WaitUntil([&] { return store->State().Count(telemetry::LogKind::Realtime) == 5; }));
  EXPECT_TRUE(Selector(13)->isChecked());  // the user's field stays selected
  EXPECT_EQ(FrameCaption(), "SystemCurrentTotal (mA)");
  EXPECT_EQ(DrawnValues(chart), (std::vector<double>{1, 2, 3, 4, 5}));

  // When the WOD log is cut to zero bytes, the following shows it only in the status line, with no
  // message box.
  QFile::resize(QString::fromStdString(folder.PathOf("pass_wo.log")), 0);
  EXPECT_TRUE(WaitUntil([&] { return StatusLine().contains("pass_wo.log shrank"); }));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartFeatures, FollowLogsLeavesAnUnchangedSetAlone) {
  FollowEvery(5);
  Load(300);
  Find<QAction>("MnuFollowLogs")->trigger();
  document->WaitUntilRead();
  // Ten notches zoom the chart, so any re-read that reset the range would show.
  for (int i = 0; i < 10; ++i) Wheel(PixelOfRow(150), 120);
  const QCPRange zoomed = chart->xAxis->range();
  QTest::qWait(100);                         // many looks at the files, none of which changed
  EXPECT_EQ(chart->xAxis->range(), zoomed);  // a re-read would have shown the whole log
}

TEST_F(ChartFeatures, DroppedRealtimeLogsOpenOtherFilesAreRefused) {
  const std::string a = folder.Write("a_rt.log", Frames(1, 2));
  const std::string b = folder.Write("b_rt.log", Frames(1, 3));
  const std::string notes = folder.Write("notes.txt", "hello");
  QMimeData data;
  // Files dropped in the order b, notes, a still load a's frames before b's, and the text file is
  // refused.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(b)),
                QUrl::fromLocalFile(QString::fromStdString(notes)),
                QUrl::fromLocalFile(QString::fromStdString(a))});
  window->show();
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  document->WaitUntilRead();
  // Two records from a plus three from b.
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 5);
  EXPECT_EQ(store->Realtime(3).Field(5), "11");  // a's two frames first, then b's
  // The current log path ends up as b's name with "_hr".
  EXPECT_EQ(store->State().CurrentLogPath, folder.PathOf("b_hr.log"));
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_TRUE(prompts.messages[0].text.contains("notes.txt"));
  EXPECT_TRUE(prompts.messages[0].text.contains("*rt*.log"));
}

TEST_F(ChartFeatures, TheStatusLineToolTipSummarisesTheLoadReport) {
  // The log holds the header, a line without telemetry, a short frame and one good marker line.
  // The summary counts each kind of fault, and the WOD part follows.
  log = folder.Write("pass_rt.log",
                     CrLfLines({kHeaderLine, "noise", "QUOLAR-1,short", MarkerLine()}));
  OpenLogs({log});
  const QString summary = Find<QLineEdit>("Text4")->toolTip();
  EXPECT_TRUE(
      summary.startsWith("Real-time: 1 line without telemetry, 1 short frame, 0 frames "
                         "beyond the table, 0 bad hex pairs; WOD: "))
      << summary.toStdString();
}
