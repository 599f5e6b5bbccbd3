// What the chart window measures and keeps: the following cursor, the measurement cursors and
// their differences, statistics of what is in view, layouts, and the log set read again.
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <fstream>

#include "ChartWindowFixture.h"
#include "PixelProbe.h"

namespace {

// Reads the whole file as raw bytes. If the file cannot be opened it returns an empty array, so a
// missing saved layout fails the later isEmpty and equality checks instead of throwing.
QByteArray Bytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Adds to ChartWindowFixture the input and reading helpers these tests share: wheel notches at a
// key, the follow-line readouts, and the statistics stretch label.
class ChartMeasurement : public ChartWindowFixture {
 protected:
  // Sends one wheel event per notch at the pixel of key on the given plot, straight to the stack
  // widget. Each event has an angle delta of 120, one standard notch; in the statistics test six
  // of them narrow a 2000-record view below 1500. The modifiers pass through, so the layout test
  // can send Control.
  void Wheel(int plot, double key, int notches, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint at = PixelOf(plot, key);
    for (int i = 0; i < notches; ++i) {
      // The global position is mapped from the same widget point, so the position and the global
      // position agree as they would for a real wheel over the stack.
      QWheelEvent wheel(at, Stack()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                        modifiers, Qt::NoScrollPhase, false);
      QApplication::sendEvent(Stack(), &wheel);
    }
  }
  // The texts the readouts beside the following line show, plot by plot.
  QStringList Readouts() const {
    // Only visible QCPItemText items whose text holds a newline count as readouts, since a readout
    // spans several lines. The list follows item order, which the first test expects to run plot 0
    // before plot 1.
    QStringList texts;
    for (int i = 0; i < Stack()->itemCount(); ++i) {
      auto* text = qobject_cast<QCPItemText*>(Stack()->item(i));
      if (text != nullptr && text->visible() && text->text().contains('\n')) texts << text->text();
    }
    return texts;
  }
  // findChild returns null when no such label exists, so charts must point at an open chart window
  // before this is called.
  QString Stretch() const { return charts->findChild<QLabel*>("ChartStatisticsStretch")->text(); }
};

// Hovers over record 150 of plot 0. The line must cover more than half of every plot's height at
// that column, and each plot gets one readout that lists all of its series.
TEST_F(ChartMeasurement, TheFollowingLineCrossesEveryPlotWithEachSeriesValue) {
  Load(300);
  Open("PanelVoltX,PanelVoltY;BattVolt0");
  const QPoint at = PixelOf(0, 150);
  QTest::mouseMove(Stack(), at);
  QImage picture = Grab();
  for (int plot : {0, 1}) {
    EXPECT_GT(Pixels(picture, Column(plot, at.x()), kFollowLine, 0), Area(plot).height() / 2)
        << plot;
  }
  // PanelVoltX is 1000 plus the record number in these frames, the same rule nearValueOf uses
  // below, hence 1150 at record 150.
  EXPECT_EQ(Readouts(), (QStringList{"record 150\nPanelVoltX (mV): 1150\nPanelVoltY (mV): 450",
                                     "record 150\nBattVolt0 (mV): 7010"}));
  // Off the window the line goes.
  QEvent leave(QEvent::Leave);
  // A Leave event alone, with no further mouse move, must take away both the line and every
  // readout.
  QApplication::sendEvent(Stack(), &leave);
  picture = Grab();
  EXPECT_EQ(Pixels(picture, Column(0, at.x()), kFollowLine, 0), 0);
  EXPECT_TRUE(Readouts().isEmpty());
}

// Frames 1..100 and 5801..5900 leave 5700 seconds with no record. The key span runs to start +
// 7400, so the case at 5900 + 1200 lies inside the view but past the data.
TEST_F(ChartMeasurement, OnTheTimeAxisASeriesHasNoValuePastItsLastRecordOrInAGap) {
  // Two passes 95 minutes apart, and the view reaching 25 minutes past the last record.
  log = folder.Write("pass_rt.log",
                     std::string(kHeaderLine) + "\r\n" + Frames(1, 100) + Frames(5801, 5900));
  folder.Write("pass_wo.log", "");
  folder.Write("pass_hr.log", "");
  OpenLogs({log});
  charts = &window->ShowChartWindow();
  const double start = 1488456000.0;  // 2017-03-02 12:00:00 UTC; frame r is r seconds later
  viewer::ChartLayout layout = viewer::LayoutFromFieldList("PanelVoltX");
  layout.timeAxis = true;
  layout.keys = viewer::AxisSpan{start, start + 5900 + 1500};
  charts->ApplyLayout(layout);
  charts->resize(1000, 700);
  QApplication::processEvents();
  // This grab is taken with no mouse over the plot. Any pixel change later in a circle box,
  // compared with it, means a marker was drawn there.
  const QImage plain = Grab();
  // Where the circle on the line stands for the record r.
  const auto around = [this](int r) {
    // Centres a 15-by-15 box on record r at value 1000 + r, where PanelVoltX's point for that
    // record is drawn.
    const QPoint at(
        static_cast<int>(Rect(0)->axis(QCPAxis::atBottom)->coordToPixel(1488456000.0 + r)),
        static_cast<int>(Rect(0)->axis(QCPAxis::atLeft)->coordToPixel(1000 + r)));
    return QRect(at - QPoint(7, 7), QSize(15, 15));
  };
  const struct {
    const char* name;
    double seconds;
    // nearest is also the record whose circle box is compared. In the gap case it is 5801, whose
    // box must stay unchanged because hasValue is false.
    int nearest;  // the record whose value would be shown
    bool hasValue;
  } cases[] = {{"within the first pass", 50, 50, true},
               {"twenty minutes after the last record", 5900 + 1200, 5900, false},
               {"in the gap between the passes", 3000, 5801, false},
               {"within the second pass", 5850, 5850, true}};
  // A pixel spans about ten seconds here: the value read is that of a record near the one aimed
  // at.
  const auto nearValueOf = [](const QString& text, int r) {
    // Accepts the text only if it parses as a number within 15 of 1000 + r. At about ten
    // one-second records per pixel, the record hit may be a few away from the one aimed at.
    bool number = false;
    const double value = text.toDouble(&number);
    return number && std::fabs(value - (1000 + r)) <= 15;
  };
  for (const auto& c : cases) {
    QTest::mouseMove(Stack(), PixelOf(0, start + c.seconds));
    const QImage picture = Grab();
    const QStringList readouts = Readouts();
    ASSERT_EQ(readouts.size(), 1) << c.name;
    // Takes what follows the series label in the readout, that is the value text. "-" marks a key
    // with no value.
    const QString value = readouts[0].section("PanelVoltX (mV): ", 1);
    EXPECT_TRUE(c.hasValue ? nearValueOf(value, c.nearest) : value == "-")
        << c.name << ": " << readouts[0].toStdString();
    const QRect circle = around(c.nearest);
    EXPECT_EQ(picture.copy(circle) != plain.copy(circle), c.hasValue) << c.name;

    // The click places cursor A at the same key. The At A cell must agree with the readout: a
    // value near the record, or empty where there is no value.
    QTest::mouseClick(Stack(), Qt::LeftButton, Qt::NoModifier, PixelOf(0, start + c.seconds));
    EXPECT_TRUE(c.hasValue ? nearValueOf(Cell(0, "At A"), c.nearest) : Cell(0, "At A").isEmpty())
        << c.name << ": " << Cell(0, "At A").toStdString();
    // Clearing after each case makes the next click place cursor A again instead of cursor B.
    charts->findChild<QAction*>("MnuClearCursors")->trigger();
  }
}

TEST_F(ChartMeasurement, ClicksPlaceTwoCursorsWhoseDifferencesTheTableShows) {
  Load(300);
  Open("PanelVoltX,PanelCurrentX;BattVolt0");
  EXPECT_EQ(Cell(0, "At A"), "");
  // The first click sets only cursor A. At B stays empty, and the stretch names the single
  // cursor's record.
  QTest::mouseClick(Stack(), Qt::LeftButton, Qt::NoModifier, PixelOf(0, 50));
  EXPECT_EQ(Cell(0, "At A"), "1050");
  EXPECT_EQ(Cell(0, "At B"), "");
  EXPECT_TRUE(Stretch().contains("Cursor A at record 50")) << Stretch().toStdString();
  // A click in the other plot places cursor B. Both cursors then hold for every row in the table,
  // whatever plot each row belongs to.
  QTest::mouseClick(Stack(), Qt::LeftButton, Qt::NoModifier, PixelOf(1, 120));  // another plot

  // 120 − 50 = 70 records apart. Count is 71 below because both ends are included.
  EXPECT_EQ(Stretch(), "Between the cursors: records 50 to 120, 70 records apart");
  const struct {
    int row;
    const char *atA, *atB, *difference;
  } rows[] = {{0, "1050", "1120", "70"}, {1, "450", "380", "-70"}, {2, "7012", "7008", "-4"}};
  for (const auto& r : rows) {
    EXPECT_EQ(Cell(r.row, "At A"), r.atA) << r.row;
    EXPECT_EQ(Cell(r.row, "At B"), r.atB) << r.row;
    EXPECT_EQ(Cell(r.row, "B − A"), r.difference) << r.row;
    // 70 records one second apart give 70 s, written h:mm:ss as 0:01:10.
    EXPECT_EQ(Cell(r.row, "Time B − A"), "0:01:10") << r.row;  // frames one second apart
    EXPECT_EQ(Cell(r.row, "Count"), "71") << r.row;
  }
  QImage picture = Grab();
  // Each cursor draws its line over at least a quarter of the height of both plots.
  for (int plot : {0, 1}) {
    for (double key : {50.0, 120.0}) {
      EXPECT_GT(Pixels(picture, Column(plot, PixelOf(plot, key).x()), kMeasureLine, 0),
                Area(plot).height() / 4)
          << plot << " " << key;
    }
  }

  // A third click moves the nearer cursor; a double-click takes its click back and shows all.
  QTest::mouseClick(Stack(), Qt::LeftButton, Qt::NoModifier, PixelOf(0, 100));
  // Record 100 is 20 records from B at 120 and 50 from A at 50, so this click moves B.
  EXPECT_EQ(Cell(0, "At B"), "1100");
  // Zooming in first lets the show-all effect of the double-click below be seen in the ranges.
  Wheel(0, 100, 3);
  // 60 is 10 records from A and 40 from B, so this click moves A. The checks then require A back
  // at record 50 after the double-click.
  QTest::mouseClick(Stack(), Qt::LeftButton, Qt::NoModifier, PixelOf(0, 60));
  QTest::mouseDClick(Stack(), Qt::LeftButton, Qt::NoModifier, PixelOf(0, 60));
  EXPECT_EQ(Cell(0, "At A"), "1050");
  EXPECT_EQ(Cell(0, "At B"), "1100");
  // After show-all, both plots share one key range, and it covers every record from 1 to 300.
  EXPECT_EQ(Stack()->axisRect(1)->axis(QCPAxis::atBottom)->range(),
            Rect(0)->axis(QCPAxis::atBottom)->range());
  EXPECT_LE(Rect(0)->axis(QCPAxis::atBottom)->range().lower, 1);
  EXPECT_GE(Rect(0)->axis(QCPAxis::atBottom)->range().upper, 300);

  // Clearing empties the cursor cells and removes the measurement lines from the picture.
  charts->findChild<QAction*>("MnuClearCursors")->trigger();
  EXPECT_EQ(Cell(0, "At A"), "");
  picture = Grab();
  EXPECT_EQ(Pixels(picture, Column(0, PixelOf(0, 50).x()), kMeasureLine, 0), 0);
}

// The widths step from roomy, to elided but unscrolled, to elided and scrolled, then back to 1700.
// The last step proves that the elision is undone when the room returns.
TEST_F(ChartMeasurement, ANarrowedTableElidesItsColumnsAndScrollsOnlyBelowTheirLeastWidths) {
  Load(300);
  Open("PanelVoltX,PanelCurrentX;WOD:Battery Voltage");
  QTest::mouseClick(Stack(), Qt::LeftButton, Qt::NoModifier, PixelOf(0, 50));
  QTest::mouseClick(Stack(), Qt::LeftButton, Qt::NoModifier, PixelOf(0, 120));
  auto* view = charts->findChild<QTableView*>("ChartStatisticsTable");
  QHeaderView* header = view->horizontalHeader();
  const struct {
    int width;
    bool elided;
    bool scrolls;
  } widths[] = {{1700, false, false}, {910, true, false}, {560, true, true}, {1700, false, false}};
  for (const auto& w : widths) {
    charts->resize(w.width, 700);
    QApplication::processEvents();
    EXPECT_EQ(view->horizontalScrollBar()->isVisible(), w.scrolls) << w.width;
    int columnsElided = 0;
    for (int c = 0; c < header->count(); ++c) {
      // Scrolling each column into view comes before grabbing, so its section lies inside the
      // header picture, as the ASSERT checks.
      view->scrollTo(view->model()->index(0, c));
      QApplication::processEvents();
      // Each header shows its text whole or elided, never cut at the edges of its section.
      const QImage picture = Picture(header);
      const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c),
                          header->height());
      ASSERT_TRUE(picture.rect().contains(section)) << w.width << " column " << c;
      // The ink must lie strictly inside the section trimmed by 2 pixels each side. That means the
      // text is neither cut nor touching a separator.
      const QRect inside = section.adjusted(2, 0, -2, 0);  // clear of the separators
      const QRect ink = InkBounds(picture, inside);
      ASSERT_FALSE(ink.isEmpty()) << w.width << " column " << c;
      EXPECT_GT(ink.left(), inside.left()) << w.width << " column " << c;
      EXPECT_LT(ink.right(), inside.right()) << w.width << " column " << c;
      if (!w.elided) {  // with room enough, the whole text
        const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
        // A 3-pixel slack allows for glyph bearings when the whole text is compared with its
        // advance width.
        EXPECT_GE(ink.width(), header->fontMetrics().horizontalAdvance(text) - 3)
            << w.width << " " << text.toStdString();
      }
      // A section narrower than its size hint counts as elided. The count must be nonzero exactly
      // when the case expects elision.
      columnsElided += header->sectionSize(c) < header->sectionSizeHint(c) ? 1 : 0;
    }
    EXPECT_EQ(columnsElided > 0, w.elided) << w.width;
  }
}

TEST_F(ChartMeasurement, StatisticsOfAZoomedRangeAreThoseOfTheStoredValues) {
  Load(2000);
  Open("PanelVoltY;BattVolt0");
  Wheel(0, 1000, 6);
  // The view is read after zooming, so the statistics below are checked against whatever range the
  // zoom produced.
  const QCPRange view = Rect(0)->axis(QCPAxis::atBottom)->range();
  ASSERT_LT(view.size(), 1500);
  EXPECT_EQ(Rect(1)->axis(QCPAxis::atBottom)->range(), view);  // the plots share their keys

  // Recomputes each figure from the stored values over the records whose keys lie in the range,
  // ceil(lower) to floor(upper) inclusive. For example, 412.3..1587.6 gives records 413..1587. The
  // mean is taken in a first pass and the deviations in a second. The standard deviation divides
  // by n − 1. The slope is the least-squares fit of value on record number: the sum of products
  // over the sum of squared key deviations.
  const auto expectTableMatchesTheStore = [&](QCPRange keys) {
    const int first = static_cast<int>(std::ceil(keys.lower));
    const int last = static_cast<int>(std::floor(keys.upper));
    const char* fields[] = {"PanelVoltY", "BattVolt0"};
    for (int row = 0; row < 2; ++row) {
      SCOPED_TRACE(fields[row]);
      double n = 0, sum = 0, squares = 0, low = INFINITY, high = -INFINITY, keySum = 0;
      for (int r = first; r <= last; ++r) {
        const double v = StoredValue(fields[row], r);
        n += 1, sum += v, squares += v * v, keySum += r;
        low = std::min(low, v), high = std::max(high, v);
      }
      const double mean = sum / n, keyMean = keySum / n;
      double deviations = 0, keyDeviations = 0, products = 0;
      for (int r = first; r <= last; ++r) {
        const double v = StoredValue(fields[row], r) - mean;
        deviations += v * v, keyDeviations += (r - keyMean) * (r - keyMean);
        products += (r - keyMean) * v;
      }
      const auto near = [](double figure, double expected) {
        // The tolerance is relative, 1e-6 of the expected value, but never below 1e-6 absolute, so
        // figures near zero still compare.
        EXPECT_NEAR(figure, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
      };
      EXPECT_EQ(Figure(row, "Count"), n);
      near(Figure(row, "Minimum"), low);
      near(Figure(row, "Maximum"), high);
      near(Figure(row, "Mean"), mean);
      near(Figure(row, "Std. deviation"), std::sqrt(deviations / (n - 1)));
      near(Figure(row, "RMS"), std::sqrt(squares / n));
      near(Figure(row, "Peak to peak"), high - low);
      near(Figure(row, "Slope (per record)"), products / keyDeviations);
    }
  };
  expectTableMatchesTheStore(view);

  // Dragging pans; the table follows.
  const QPoint from = PixelOf(0, 1000);
  // Dragging 120 pixels to the right moves the view toward lower records, more than 10 keys below
  // the zoomed start.
  QTest::mousePress(Stack(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Stack(), from + QPoint(120, 0));
  QTest::mouseRelease(Stack(), Qt::LeftButton, Qt::NoModifier, from + QPoint(120, 0));
  const QCPRange panned = Rect(0)->axis(QCPAxis::atBottom)->range();
  EXPECT_LT(panned.lower, view.lower - 10);
  EXPECT_FALSE(charts->CurrentLayout().cursorA);  // a drag places no cursor
  expectTableMatchesTheStore(panned);
}

TEST_F(ChartMeasurement, ALayoutSavedAndOpenedGivesTheSameBytesAndTheSamePicture) {
  Load(300);
  Open("PanelVoltX,PanelCurrentX;BattVolt0");
  Wheel(0, 150, 2);
  // The Control wheel acts only on the second plot, so the layout carries per-plot value state
  // besides the shared key range.
  Wheel(1, 150, 2, Qt::ControlModifier);  // the values of the second plot
  // The click adds cursor A, so the cursor too must survive the save and reopen.
  QTest::mouseClick(Stack(), Qt::LeftButton, Qt::NoModifier, PixelOf(0, 140));
  const QImage before = charts->grab().toImage();

  // The path is given without an extension, and the file is read back as first.json, so saving
  // appends ".json".
  prompts.savePath = QString::fromStdString(folder.PathOf("first"));
  charts->findChild<QAction*>("MnuSaveLayout")->trigger();
  const QByteArray saved = Bytes(folder.PathOf("first.json"));
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_TRUE(saved.contains("\"values\"")) << saved.toStdString();

  // Showing a different field list first means the reopened layout must replace it, not match by
  // chance.
  Open("BattVolt0");
  prompts.openPath = QString::fromStdString(folder.PathOf("first.json"));
  charts->findChild<QAction*>("MnuOpenLayout")->trigger();
  QApplication::processEvents();
  // The whole window grab must be pixel-identical, and saving again must give the same bytes, so
  // nothing is lost or reordered on the round trip.
  EXPECT_EQ(charts->grab().toImage(), before);
  ASSERT_TRUE(charts->SaveLayout(QString::fromStdString(folder.PathOf("second.json"))));
  EXPECT_EQ(Bytes(folder.PathOf("second.json")), saved);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartMeasurement, AFieldKeepsItsColourWhenItsLayoutIsOpenedAgain) {
  Load(100);
  Open("PanelVoltX;PanelVoltY;BattVolt0");
  // After the removal, PanelVoltY keeps the second colour and BattVolt0 the third, with the first
  // colour unused.
  ChooseFromContextMenu(Area(0).center(), "Remove Plot 1");  // the first colour is free again
  const QImage before = Grab();
  ASSERT_GT(Pixels(before, Area(0), kSecondColour), 50);
  ASSERT_GT(Pixels(before, Area(1), kThirdColour), 50);
  const std::string first = folder.PathOf("first.json");
  ASSERT_TRUE(charts->SaveLayout(QString::fromStdString(first)));

  Open("BattVolt0");
  ASSERT_TRUE(charts->OpenLayout(QString::fromStdString(first)));
  QApplication::processEvents();
  const QImage after = Grab();
  // The reopened layout must not hand the freed first colour to the first field. Colours come back
  // with their fields, not by plot order.
  EXPECT_EQ(Pixels(after, Area(0), kFirstColour), 0);
  EXPECT_EQ(after, before);
  const std::string second = folder.PathOf("second.json");
  ASSERT_TRUE(charts->SaveLayout(QString::fromStdString(second)));
  EXPECT_EQ(Bytes(second), Bytes(first));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ChartMeasurement, ABadLayoutIsReportedAndUnknownFieldsAreLeftOut) {
  Load(50);
  Open("PanelVoltX");
  // The layout is built with the library's own serializer, so only its field names are unknown,
  // never its format.
  const QByteArray unknown = viewer::LayoutToJson(
      viewer::LayoutFromFieldList("PanelVoltY,NoSuchField;NoSuchField;WOD:Temp PA"));
  ASSERT_TRUE(charts->OpenLayout(
      QString::fromStdString(folder.Write("unknown.json", unknown.toStdString()))));
  // NoSuchField appears twice, yet opening reports a single message naming it. The unknown fields
  // are left out, and opening still succeeds.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains("NoSuchField"))
      << prompts.messages[0].text.toStdString();
  // The plot holding only NoSuchField is dropped, while the first plot keeps PanelVoltY. That
  // leaves two plots.
  ASSERT_EQ(Stack()->axisRectCount(), 2);
  EXPECT_EQ(Lines(0).front()->name(), "PanelVoltY (mV)");
  EXPECT_EQ(Lines(1).front()->name(), "WOD:Temp PA");

  // These are a truncated object, an empty file, and a plot entry that is a number instead of an
  // object. With the missing file, they add four messages to the first, making five.
  for (const char* broken :
       {"{", "", "{\"format\": \"quolar-chart-layout\", \"version\": 1, \"plots\": [3]}"}) {
    EXPECT_FALSE(charts->OpenLayout(QString::fromStdString(folder.Write("broken.json", broken))));
  }
  EXPECT_FALSE(charts->OpenLayout(QString::fromStdString(folder.PathOf("missing.json"))));
  ASSERT_EQ(prompts.messages.size(), 5u);
  EXPECT_TRUE(prompts.messages[1].text.contains("is not a chart layout"));
  EXPECT_TRUE(prompts.messages[4].text.contains("could not be read"));
  // Each failed open leaves the plots that were already shown.
  EXPECT_EQ(Stack()->axisRectCount(), 2);  // what was shown stays
}

TEST_F(ChartMeasurement, ReadingTheSetAgainRefreshesTheSeriesAndKeepsTheZoom) {
  Load(100);
  Open("PanelVoltX;BattVolt0");
  const auto appendFrames = [&](int first, int last) {
    // The temporary ofstream closes at the end of the statement, so the frames are on disk before
    // the reload is triggered.
    std::ofstream(log, std::ios::app) << Frames(first, last);
  };
  appendFrames(101, 150);
  Find<QAction>("MnuReload")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(Lines(0).front()->dataCount(), 150);
  // An unzoomed view grows to take in the new records after a reload.
  EXPECT_GE(Rect(1)->axis(QCPAxis::atBottom)->range().upper, 150);  // unzoomed: all of it
  EXPECT_EQ(Cell(0, "Count"), "150");

  Wheel(0, 75, 3);
  const QCPRange zoomed = Rect(0)->axis(QCPAxis::atBottom)->range();
  appendFrames(151, 200);
  Find<QAction>("MnuReload")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(Lines(0).front()->dataCount(), 200);
  // A zoomed view keeps its exact range through a reload on both plots.
  EXPECT_EQ(Rect(0)->axis(QCPAxis::atBottom)->range(), zoomed);
  EXPECT_EQ(Rect(1)->axis(QCPAxis::atBottom)->range(), zoomed);
}

TEST_F(ChartMeasurement, FollowingExtendsTheSeriesAndTheTimeAxisBreaksTheLineBetweenPasses) {
  FollowEvery(10);
  Load(100);
  Open("BattVolt0");  // values that stay clear of the legend
  Find<QAction>("MnuFollowLogs")->trigger();
  document->WaitUntilRead();
  // A second pass 95 minutes after the first ends (frame r is at 12:00:00 + r seconds).
  std::ofstream(log, std::ios::app) << Frames(101, 120) << Frames(5820, 5880);
  QCPGraph* graph = Lines(0).front();
  // The file is picked up by following, not by a reload, so this waits in 5 ms steps up to about 3
  // s for all 181 points.
  for (int waited = 0; graph->dataCount() < 181 && waited < 3000; waited += 5) QTest::qWait(5);
  ASSERT_EQ(graph->dataCount(), 181);
  EXPECT_EQ(Cell(0, "Count"), "181");

  // By record number the passes stand side by side and the line joins them.
  const auto drawnAt = [&](double key) {
    return Pixels(Grab(), Column(0, PixelOf(0, key).x()), kFirstColour);
  };
  // By record number, 120.5 lies between the last record of the first pass and the first of the
  // second, so a drawn pixel there means the line joins them.
  EXPECT_GT(drawnAt(120.5), 0);

  charts->findChild<QAction*>("MnuChartTimeAxis")->trigger();
  const double start = 1488456000.0;  // 2017-03-02 12:00:00 UTC
  const QCPRange keys = Rect(0)->axis(QCPAxis::atBottom)->range();
  EXPECT_LE(keys.lower, start + 1);
  EXPECT_GE(keys.upper, start + 5880);
  EXPECT_TRUE(Rect(0)->axis(QCPAxis::atBottom)->label().startsWith("UTC"));
  // On the time axis the slope in column 9 is taken per second, not per record.
  EXPECT_EQ(Table()->headerData(9, Qt::Horizontal).toString(), "Slope (per second)");
  EXPECT_TRUE(Stretch().startsWith("In view: 2017-03-02T12:"));
  // start + 3000 lies between frame 120 and frame 5820, where the line must not be drawn.
  EXPECT_EQ(drawnAt(start + 3000), 0);  // nothing drawn across the gap
  EXPECT_GT(drawnAt(start + 60), 0);
  EXPECT_GT(drawnAt(start + 5850), 0);
  EXPECT_TRUE(charts->CurrentLayout().timeAxis);

  // A field without records has no time to show: no "1970-01-01" under its plot.
  folder.Write("pass_wo.log", "");
  Find<QAction>("MnuReload")->trigger();
  document->WaitUntilRead();
  viewer::ChartLayout wodOnly = viewer::LayoutFromFieldList("WOD:Battery Voltage");
  wodOnly.timeAxis = true;
  charts->ApplyLayout(wodOnly);
  Grab();
  EXPECT_FALSE(Rect(0)->axis(QCPAxis::atBottom)->label().contains("UTC"));
  for (const QString& tick : Rect(0)->axis(QCPAxis::atBottom)->tickVectorLabels()) {
    EXPECT_FALSE(tick.contains(':')) << tick.toStdString();
  }
}

TEST_F(ChartMeasurement, TheLastLayoutComesBackOnlyWhenRemembered) {
  MakeWindow({.rememberChartLayout = true});
  Load(50);
  Open("PanelVoltX;WOD:Battery Voltage");
  // Closing the window is what the next window, made with the same option, restores from.
  charts->close();

  MakeWindow({.rememberChartLayout = true});
  charts = &window->ShowChartWindow();
  ASSERT_EQ(Stack()->axisRectCount(), 2);
  EXPECT_EQ(Lines(1).front()->name(), "WOD:Battery Voltage");

  // With default options the last layout is not restored, and the window opens with no plots.
  MakeWindow({});  // as headless runs and tests make it
  charts = &window->ShowChartWindow();
  EXPECT_EQ(Stack()->axisRectCount(), 0);
}
