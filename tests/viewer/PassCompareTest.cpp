// Passes of the archive compared in the chart window: one series per pass on the seconds since
// each began.
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "ChartWindowFixture.h"
#include "PassLines.h"
#include "archive/Archive.h"
#include "telemetry/UtcTime.h"
#include "viewer/ArchiveActions.h"
#include "viewer/PassesWindow.h"
#include "viewer/chartwindow/ChartLayout.h"

namespace {

constexpr double kNoon = 1488456000;  // 2017-03-02 12:00:00 UTC
// One day in seconds; the three passes start on consecutive days.
constexpr double kDay = 86400;

// Imports three passes into a fresh archive, opens it in the window and shows its pass list, so
// tests can select passes and compare them in the chart window.
class PassCompare : public ChartWindowFixture {
 protected:
  // Three passes; the first (BattVolt0 rising from 7000) and the third (from 7300, frames twice
  // as far apart, starting 4 s past the minute) are compared.
  void SetUp() override {
    std::filesystem::create_directories(folder.PathOf("hill"));
    // The expectations below read PassLines' arguments as the pass's start, number of frames,
    // seconds between frames and first BattVolt0 value, which rises by one per frame.
    folder.Write("hill/n_rt.log", std::string(kHeaderLine) + "\r\n" +
                                      PassLines(kNoon, 30, 10, 7000) +
                                      PassLines(kNoon + kDay, 10, 10, 7100) +
                                      PassLines(kNoon + 2 * kDay + 4, 20, 20, 7300));
    {
      // The archive lives in its own scope, so it is released before the window opens the same
      // file.
      auto archive =
          archive::Archive::OpenSqlite(folder.PathOf("archive.sqlite"), archive::IfMissing::Make);
      // This listener reports nothing during the import.
      archive::ImportListener quiet;
      archive->Import({folder.PathOf("hill")}, {}, quiet);
    }
    ASSERT_TRUE(window->Archive().UseArchive(
        QString::fromStdString(folder.PathOf("archive.sqlite")), false));
    passes = window->Archive().ShowPasses();
    ASSERT_NE(passes, nullptr);
    // The list fills in its own time; all three passes must be shown before rows are selected.
    passes->WaitUntilListed();
    ASSERT_EQ(passes->Shown().size(), 3u);
  }
  void SelectRow(int row) {
    // Selecting adds to the selection, so two calls leave two passes selected.
    auto* table = passes->findChild<QTableView*>("PassesTable");
    table->selectionModel()->select(table->model()->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  viewer::PassesWindow* passes = nullptr;
};

TEST_F(PassCompare, TwoSelectedPassesOverlayOnTheSecondsSinceEachBegan) {
  auto* compare = passes->findChild<QPushButton*>("PassesCompare");
  ASSERT_NE(compare, nullptr);
  SelectRow(0);
  EXPECT_FALSE(compare->isEnabled());  // one pass is nothing to compare
  SelectRow(2);
  ASSERT_TRUE(compare->isEnabled());
  compare->click();

  charts = &window->ShowChartWindow();
  ASSERT_TRUE(charts->ComparesPasses());
  charts->resize(1000, 700);
  charts->WaitUntilDrawn();
  ASSERT_EQ(Stack()->axisRects().size(), 1);
  // Both passes are drawn as two series on the one chart.
  ASSERT_EQ(Series(0), 2);
  EXPECT_EQ(Rect(0)->axis(QCPAxis::atBottom)->label(), "Seconds since the pass began");
  const struct {
    const char* name;
    int frames;
    double step;
    double first;
  } expected[] = {{"BattVolt0 2017-03-02 12:00", 30, 10, 7000},
                  {"BattVolt0 2017-03-04 12:00", 20, 20, 7300}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].name);
    const QCPGraph* graph = Lines(0).at(i);
    EXPECT_TRUE(graph->name().startsWith(expected[i].name)) << graph->name().toStdString();
    ASSERT_EQ(graph->dataCount(), expected[i].frames);
    for (int r = 0; r < expected[i].frames; ++r) {
      // A frame's key is its number times the pass's step, for example 19 × 20 = 380 s for the
      // last frame of the third pass.
      EXPECT_EQ(graph->data()->at(r)->key, r * expected[i].step);
      EXPECT_EQ(graph->data()->at(r)->value, expected[i].first + r);
    }
  }

  // Both passes are drawn from the left edge: the first over 290 s, the second over 380 s.
  const QImage picture = Grab();
  // At 340 s the first pass, whose last frame is at 29 × 10 = 290 s, has ended, while the second
  // runs to 380 s.
  const int early = PixelOf(0, 100).x(), late = PixelOf(0, 340).x();
  EXPECT_GT(Pixels(picture, Column(0, early), kFirstColour), 0);
  EXPECT_GT(Pixels(picture, Column(0, early), kSecondColour), 0);
  EXPECT_EQ(Pixels(picture, Column(0, late), kFirstColour), 0);  // the first pass has ended
  EXPECT_GT(Pixels(picture, Column(0, late), kSecondColour), 0);

  // Opening a layout ends the comparison and keeps its field.
  charts->ApplyLayout(charts->CurrentLayout());
  charts->WaitUntilDrawn();
  EXPECT_FALSE(charts->ComparesPasses());
  ASSERT_EQ(Series(0), 1);
  // After the layout is applied, one series remains, named by its field and unit.
  EXPECT_EQ(Lines(0).at(0)->name(), "BattVolt0 (mV)");
}

// A computed channel compared over passes is computed from each pass's records.
TEST_F(PassCompare, AChannelIsComputedFromEachPassesRecords) {
  channels::ChannelSet set;
  // An empty result means the definition was taken.
  ASSERT_TRUE(set.Add({"Double", "mV", "BattVolt0 * 2"}).empty());
  document->SetChannels(set, "");
  charts = &window->ShowChartWindow();
  charts->resize(1000, 700);
  charts->ApplyLayout(viewer::LayoutFromFieldList("Double"));
  SelectRow(0);
  SelectRow(1);
  passes->findChild<QPushButton*>("PassesCompare")->click();
  charts->WaitUntilDrawn();
  ASSERT_TRUE(charts->ComparesPasses());
  ASSERT_EQ(Series(0), 2);
  const struct {
    int frames;
    double first;
  } expected[] = {{30, 7000}, {10, 7100}};
  for (int i = 0; i < 2; ++i) {
    const QCPGraph* line = Lines(0).at(i);
    ASSERT_EQ(line->dataCount(), expected[i].frames);
    for (int r = 0; r < expected[i].frames; ++r) {
      EXPECT_EQ(line->data()->at(r)->value, 2 * (expected[i].first + r));
    }
    // The table beside the chart counts each pass's own frames and takes its minimum from them.
    EXPECT_EQ(Cell(i, "Count"), QString::number(expected[i].frames));
    EXPECT_EQ(Figure(i, "Minimum"), 2 * expected[i].first);
  }
}

TEST_F(PassCompare, TheComparisonWindowFitsTheScreen) {
  SelectRow(0);
  SelectRow(1);
  passes->findChild<QPushButton*>("PassesCompare")->click();
  charts = &window->ShowChartWindow();
  ASSERT_TRUE(charts->ComparesPasses());
  // Pending events run first, so the window's size and place are settled before they are checked.
  QApplication::processEvents();
  const QRect room = charts->screen()->availableGeometry();
  EXPECT_TRUE(room.contains(charts->frameGeometry()))
      << "window " << charts->frameGeometry().width() << " x " << charts->frameGeometry().height()
      << " at " << charts->frameGeometry().x() << "," << charts->frameGeometry().y() << "; room "
      << room.width() << " x " << room.height();
}

}  // namespace
