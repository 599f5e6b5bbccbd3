// What the window draws, read from grabs of its widgets.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

#include "LogLines.h"
#include "PixelProbe.h"
#include "StoreFilling.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "archive/Archive.h"
#include "telemetry/UtcTime.h"
#include "viewer/ArchiveActions.h"
#include "viewer/chartwindow/ChartWindow.h"

class DrawnWindow : public WindowFixture {
 protected:
  TempFolder folder;

  void SetUp() override {
    window->show();
    QApplication::processEvents();
  }
  std::string WriteSet(const std::string& name, std::initializer_list<std::string> lines) {
    folder.Write(name + "_wo.log", "T1,1\r\n");
    folder.Write(name + "_hr.log", "H1,1\r\n");
    return folder.Write(name + "_rt.log", CrLfLines(lines));
  }
};

TEST_F(DrawnWindow, ValueBoxesAreGreyUntilTheFirstSelectionThenWhiteAndYellow) {
  telemetry::TelemetryStore tables;
  FillRealtime(tables, 3, 13, [](int r) { return std::to_string(r); });
  ShowTables(tables);
  for (int index : {0, 13, 67}) EXPECT_EQ(Background(index), QColor(240, 240, 240)) << index;
  Selector(13)->click();
  EXPECT_EQ(Background(13), QColor(255, 255, 192));
  for (int index : {0, 12, 14, 67}) EXPECT_EQ(Background(index), QColor(255, 255, 255)) << index;
  Selector(105)->click();  // a WOD field: every box white
  EXPECT_EQ(Background(13), QColor(255, 255, 255));
}

TEST_F(DrawnWindow, ArabicAndEnglishMessagesBothStandFlushRight) {
  OpenLogs({WriteSet("msg", {kHeaderLine, MarkerLine({{4, "18"}, {68, "61722D534120C7E1C7E1"}}),
                             MarkerLine({{4, "17"}, {68, "656E2D47422048692121"}})})});
  Find<QTabWidget>("SSTab1")->setCurrentIndex(1);
  QApplication::processEvents();
  for (const char* name : {"Text3_18", "Text3_17"}) {
    QWidget* slot = Find(name);
    const QRect ink = InkBounds(Picture(slot));
    ASSERT_FALSE(ink.isEmpty()) << name;
    EXPECT_GT(ink.right(), slot->width() - 20) << name;  // at the right edge
    EXPECT_GT(ink.left(), slot->width() / 2) << name;    // nothing near the left one
  }
}

TEST_F(DrawnWindow, CaptionsCountsAndValuesAreNotCut) {
  // the "B" of the bar toggle stays inside its box
  const QImage toggle = Picture(Find("Check1"));
  const QRect toggleInk = InkBounds(toggle);
  EXPECT_LT(toggleInk.right(), toggle.width() - 1);
  EXPECT_GT(toggleInk.width(), 18);  // the tick box and the letter

  // a seven-digit count beside the navigator
  telemetry::TelemetryStore tables;
  FillRealtime(tables, 3, 5, [](int r) { return r == 2 ? "-12345.6789" : "1"; });
  tables.State().Count(telemetry::LogKind::Realtime) = 1500000;
  ShowTables(tables);
  Navigator()->setMaximum(3);
  Navigator()->setValue(2);
  ASSERT_EQ(NavigatorText(), "#2 / 1500000");
  Find<QLineEdit>("Text2")->setText("#50000 / 1500000");
  const QImage count = Picture(Find("Text2"));
  EXPECT_GT(InkBounds(count).left(), 0);
  EXPECT_LT(InkBounds(count).right(), count.width() - 1);

  // a long value in its narrow box
  const QImage value = Picture(ValueBox(5));
  const QRect inside = value.rect().adjusted(2, 2, -2, -2);
  const QRect valueInk = InkBounds(value, inside);
  ASSERT_FALSE(valueInk.isEmpty());
  EXPECT_GT(valueInk.left(), inside.left());
  EXPECT_LT(valueInk.right(), inside.right());
}

TEST_F(DrawnWindow, NothingOfTheFieldChartLiesUnderTheBarToggle) {
  // 45 records: the right-most label stands at the chart's right edge
  telemetry::TelemetryStore tables;
  FillRealtime(tables, 45, 5, [](int r) { return std::to_string(r); });
  ShowTables(tables);
  Selector(5)->click();
  QWidget* toggle = Find("Check1");
  toggle->hide();
  QCustomPlot* chart = Chart();
  chart->replot();
  const QImage picture = Picture(chart);
  const QRect under(chart->mapFrom(toggle->parentWidget(), toggle->pos()), toggle->size());
  EXPECT_TRUE(InkBounds(picture, under.intersected(picture.rect())).isEmpty());
  const QRect labels(0, chart->axisRect()->bottom() + 2, picture.width(),
                     picture.height() - chart->axisRect()->bottom() - 2);
  EXPECT_LT(InkBounds(picture, labels).right(), picture.width() - 2);
  toggle->show();
}

TEST_F(DrawnWindow, ARecordBeyondTheLatestLoadShowsEmpty) {
  OpenLogs({WriteSet("good", {kHeaderLine, MarkerLine({{5, "4711"}})})});
  ASSERT_EQ(ValueBox(5)->text(), "4711");
  OpenLogs({WriteSet("none", {kHeaderLine})});
  EXPECT_EQ(NavigatorText(), "#1 / 0");
  EXPECT_EQ(ValueBox(5)->text(), "");  // not the earlier log's record under the new name
  EXPECT_EQ(RecordTime(), "");
  EXPECT_TRUE(
      InkBounds(Picture(ValueBox(5)), ValueBox(5)->rect().adjusted(2, 2, -2, -2)).isEmpty());
}

TEST_F(DrawnWindow, TheNavigatorStepsFromTheKeyboard) {
  telemetry::TelemetryStore tables;
  FillRealtime(tables, 40, 5, [](int r) { return std::to_string(r); });
  ShowTables(tables);
  Navigator()->setMaximum(40);
  Navigator()->setFocus();
  const struct {
    Qt::Key key;
    int position;
  } steps[] = {{Qt::Key_Right, 2}, {Qt::Key_PageDown, 12}, {Qt::Key_Left, 11},
               {Qt::Key_End, 40},  {Qt::Key_PageUp, 30},   {Qt::Key_Home, 1}};
  for (const auto& step : steps) {
    QTest::keyClick(Navigator(), step.key);
    EXPECT_EQ(Navigator()->value(), step.position) << step.key;
  }
  EXPECT_EQ(NavigatorText(), "#1 / 40");
  EXPECT_EQ(ValueBox(5)->text(), "1");
  EXPECT_NE(Navigator()->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(DrawnWindow, MenuCommandsHaveShortcutKeysButNoAccessLetters) {
  const struct {
    const char* action;
    QKeySequence keys;
  } commands[] = {{"MnuOpenLogFile", QKeySequence("Ctrl+O")},
                  {"MnuReload", QKeySequence("F5")},
                  {"MnuFollowLogs", QKeySequence("F")},
                  {"MenuFileExit", QKeySequence("Ctrl+Q")}};
  auto* file = Find<QMenu>("MnuFile");
  file->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  const QImage menu = Picture(file);
  for (const auto& command : commands) {
    auto* action = Find<QAction>(command.action);
    EXPECT_EQ(action->shortcut(), command.keys) << command.action;
    EXPECT_FALSE(action->text().contains('&')) << command.action;
    // the keys stand beside the caption: a second run of ink after a wide gap
    const QRect row = file->actionGeometry(action);
    std::vector<int> inkColumns;
    for (int x = row.left(); x <= row.right(); ++x) {
      if (!InkBounds(menu, QRect(x, row.top(), 1, row.height())).isEmpty()) inkColumns.push_back(x);
    }
    ASSERT_FALSE(inkColumns.empty()) << command.action;
    const int captionWidth = file->fontMetrics().horizontalAdvance(action->text());
    int widestGap = 0;
    for (size_t i = 1; i < inkColumns.size(); ++i) {
      if (inkColumns[i] > inkColumns.front() + captionWidth) {
        widestGap = std::max(widestGap, inkColumns[i] - inkColumns[i - 1]);
      }
    }
    EXPECT_GT(widestGap, 8) << command.action;
  }
  file->hide();

  // Ctrl+O asks for files as the menu entry does; F follows the logs and stops again
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  prompts.choices.push_back({viewer::FileChoice::Outcome::Cancelled, {}});
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(prompts.choices.empty());
  QTest::keyClick(window.get(), Qt::Key_F);
  EXPECT_TRUE(Find<QAction>("MnuFollowLogs")->isChecked());
  QTest::keyClick(window.get(), Qt::Key_F);
  EXPECT_FALSE(Find<QAction>("MnuFollowLogs")->isChecked());
  // a message slot, which may be edited, takes its F as a letter
  Find<QTabWidget>("SSTab1")->setCurrentIndex(1);
  auto* slot = Find<QTextEdit>("Text3_17");
  slot->setFocus();
  QTest::keyClick(slot, Qt::Key_F);
  EXPECT_FALSE(Find<QAction>("MnuFollowLogs")->isChecked());
  EXPECT_EQ(slot->toPlainText(), "f");
}

TEST_F(DrawnWindow, PagesTheirControlsAndTheChartFrameAreTheWindowGrey) {
  // Spots clear of text and lines: beside the controls of each page, on controls that show the
  // page through them, and inside the chart frame around the field chart.
  const struct {
    int page;
    const char* widget;
    QPoint at;  // from the widget's corner; negative counts from its far edge
  } spots[] = {
      {0, "RealtimePage", {3, 150}}, {0, "RealtimePage", {-3, -3}}, {0, "Option1_4", {-4, 8}},
      {0, "Label2_4", {5, 8}},       {1, "FitterPage", {3, 150}},   {1, "Label3", {-3, 8}},
      {2, "WodPage", {3, 150}},      {2, "WodPage", {-3, -3}},      {2, "Label4", {5, 8}},
      {3, "HrdPage", {3, 150}},      {3, "Label5", {5, 8}},         {0, "Frame1", {3, 150}},
      {0, "Frame1", {300, -3}},      {0, "Frame1", {-3, 150}},
  };
  auto* tabs = Find<QTabWidget>("SSTab1");
  for (const auto& spot : spots) {
    tabs->setCurrentIndex(spot.page);
    QApplication::processEvents();
    QWidget* widget = Find(spot.widget);
    const QPoint at(spot.at.x() < 0 ? widget->width() + spot.at.x() : spot.at.x(),
                    spot.at.y() < 0 ? widget->height() + spot.at.y() : spot.at.y());
    const QImage client = window->GrabClientArea().toImage();
    EXPECT_EQ(client.pixelColor(widget->mapTo(window->centralWidget(), at)), QColor(240, 240, 240))
        << spot.widget << " at " << at.x() << "," << at.y();
  }
}

TEST_F(DrawnWindow, AStatusTooLongForItsLineShowsItsStartAndKeepsTheWholeTextInItsToolTip) {
  document->SetCapacity(10);
  const std::string line = MarkerLine();
  std::string rt = std::string(kHeaderLine) + "\r\n", orbit;
  for (int r = 1; r <= 11; ++r) {
    rt += line + "\r\n";
    orbit += "2017-03-02 12:00:" + std::to_string(10 + r) + "," + std::to_string(r) + "\r\n";
  }
  folder.Write("many_wo.log", orbit);
  folder.Write("many_hr.log", orbit);
  OpenLogs({folder.Write("many_rt.log", rt)});
  const QString notice =
      "11 frames, 10 shown, 11 WOD records, 10 shown, 11 HRD records, 10 shown: raise RECORDS in "
      "conf.ini";
  auto* status = Find<QLineEdit>("Text4");
  EXPECT_TRUE(status->toolTip().startsWith(notice)) << status->toolTip().toStdString();
  EXPECT_TRUE(status->toolTip().contains("beyond the table"));  // the load report follows

  // Drawn from its start, as the real-time part alone would be, and ending inside the line.
  const QImage shown = Picture(status);
  const QRect ink = InkBounds(shown, {}, 200);
  EXPECT_LT(ink.right(), shown.width() - 2);
  status->setText("11 frames, 10 shown");
  const QImage start = Picture(status);
  const QRect startInk = InkBounds(start, {}, 200);
  ASSERT_FALSE(startInk.isEmpty());
  EXPECT_TRUE(shown.copy(0, 0, startInk.right() + 1, shown.height()) ==
              start.copy(0, 0, startInk.right() + 1, start.height()));
}

TEST_F(DrawnWindow, ARealtimeRowIsLabelledUntilATimeLabelTooShortToCut) {
  OpenLogs({WriteSet("short", {kHeaderLine, MarkerLine(), MarkerLine(), MarkerLine(),
                               MarkerLine({{2, "12:34"}}), MarkerLine(), MarkerLine()})});
  QCustomPlot* chart = Chart();
  chart->replot();
  const QImage picture = Picture(chart);
  const int labelsTop = chart->axisRect()->bottom() + 3;
  for (int row = 1; row <= 6; ++row) {
    const int x = static_cast<int>(chart->xAxis->coordToPixel(row));
    const QRect label(x - 20, labelsTop, 41, 20);
    EXPECT_EQ(InkBounds(picture, label).isEmpty(), row >= 4) << row;
  }
}

namespace {

// Tick marks along a chart's category axis, counted in a grab: runs of grey or black columns in
// a row of pixels just above the axis line, where the ticks reach into the plot. Bars and lines
// are drawn in colours, never in greys.
int TickMarks(QCustomPlot* chart) {
  chart->replot();
  const QImage picture = Picture(chart);
  const QRect plot = chart->axisRect()->rect();
  const int y = plot.bottom() - 2;
  int ticks = 0;
  bool inTick = false;
  for (int x = plot.left() + 2; x < plot.right() - 1; ++x) {
    const QColor c = picture.pixelColor(x, y);
    const bool grey = std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 &&
                      c.value() < 200;
    ticks += grey && !inTick;
    inTick = grey;
  }
  return ticks;
}

}  // namespace

TEST_F(DrawnWindow, ATickStandsAtEveryDthCategoryWhereverLabelsAreThinned) {
  // d = N / 50 on the field chart: 51 rows every one, 75 and 125 every second, 126 every third
  const struct {
    int rows;
    int ticks;
  } cases[] = {{51, 51}, {75, 38}, {125, 63}, {126, 42}, {175, 44}};
  for (const auto& c : cases) {
    telemetry::TelemetryStore tables;
    FillRealtime(tables, c.rows, 5, [](int) { return "0"; });
    ShowTables(std::move(tables));
    Selector(5)->click();
    EXPECT_EQ(TickMarks(Chart()), c.ticks) << c.rows << " rows";
  }

  // every 2nd WOD record and every 6th HRD record on the group charts
  telemetry::TelemetryStore tables;
  FillWod(tables, 30);
  FillHrd(tables, 30);
  ShowTables(std::move(tables));
  auto* tabs = Find<QTabWidget>("SSTab1");
  Selector(105)->click();
  tabs->setCurrentIndex(2);
  EXPECT_EQ(TickMarks(Chart("MSChart2")), 15);
  Selector(85)->click();
  tabs->setCurrentIndex(3);
  EXPECT_EQ(TickMarks(Chart("MSChart3")), 5);
}

TEST_F(DrawnWindow, CategoryLabelsNameTheirRecordsWithTheDateWhereTheViewCrossesDays) {
  // 150 records 20 minutes apart from 2017-03-02 00:10: three days, a label every 3rd record
  telemetry::TelemetryStore tables;
  constexpr double kStart = 1488413400;
  for (int r = 1; r <= 150; ++r) {
    tables.WritableRealtime(r).Assign(
        MarkerLine({{2, telemetry::PlainUtcTime(kStart + (r - 1) * 1200.0)}, {5, "1"}}));
  }
  tables.State().Count(telemetry::LogKind::Realtime) = 150;
  ShowTables(std::move(tables));
  Selector(5)->click();
  QCustomPlot* chart = Chart();
  const auto expectLabelsOfTheirRecords = [&](bool dated) {
    chart->replot();
    const QVector<double> ticks = chart->xAxis->tickVector();
    const QVector<QString> labels = chart->xAxis->tickVectorLabels();
    int labelled = 0;
    for (qsizetype i = 0; i < ticks.size(); ++i) {
      if (labels[i].isEmpty()) continue;
      ++labelled;
      const QString time =
          QString::fromStdString(store->Realtime(static_cast<int>(ticks[i])).TimeLabel());
      const QString hoursAndMinutes = time.mid(11, 5);
      EXPECT_EQ(labels[i].toStdString(),
                (dated ? time.left(10) + "\n" + hoursAndMinutes : hoursAndMinutes).toStdString())
          << "row " << ticks[i];
    }
    EXPECT_GE(labelled, 4);
  };
  expectLabelsOfTheirRecords(true);
  chart->xAxis->setRange(80.5, 120.5);  // within 2017-03-03
  expectLabelsOfTheirRecords(false);
}

namespace {

// A key as the keyboard sends it: to the open menu, else to the widget with the focus.
void Press(Qt::Key key) {
  QWidget* to = QApplication::activePopupWidget();
  if (to == nullptr) to = QApplication::focusWidget();
  if (to == nullptr) to = QApplication::activeWindow();
  ASSERT_NE(to, nullptr);
  QTest::keyClick(to, key);
}

// Every enabled entry of a window's menus, each reached and triggered from the keyboard alone:
// F10 (or Alt) puts the menu bar on its first title, Right moves along the titles, Down opens a
// menu and moves down it, Return triggers. The entries are cut off from what they do, so that
// triggering them changes nothing; what was triggered is listed by object name.
QStringList TriggerEveryEntryFromTheKeyboard(QMainWindow* target, Qt::Key opener) {
  QStringList triggered;
  std::vector<std::pair<QAction*, QAction*>> entries;  // title, entry
  for (QAction* title : target->menuBar()->actions()) {
    const QList<QAction*> inside = title->menu() ? title->menu()->actions() : QList{title};
    for (QAction* entry : inside) {
      if (entry->isSeparator() || !entry->isVisible() || !entry->isEnabled()) continue;
      QObject::disconnect(entry, &QAction::triggered, nullptr, nullptr);
      QObject::disconnect(entry, &QAction::toggled, nullptr, nullptr);
      QObject::connect(entry, &QAction::triggered,
                       [&triggered, entry] { triggered << entry->objectName(); });
      entries.emplace_back(title, entry);
    }
  }
  QMenuBar* bar = target->menuBar();
  for (const auto& [title, entry] : entries) {
    // The offscreen platform leaves a closed menu the active window: the window is made active
    // again, as closing the menu does on a desktop.
    QApplication::setActiveWindow(target);
    if (!QTest::qWaitForWindowActive(target)) return {"the window cannot be made active"};
    Press(opener);
    if (bar->activeAction() != bar->actions().front()) {
      return {"no first title after the key, for " + entry->objectName()};
    }
    for (int i = 0; i < 20 && bar->activeAction() != title; ++i) Press(Qt::Key_Right);
    QMenu* menu = title->menu();
    if (menu != nullptr) {
      Press(Qt::Key_Down);
      for (int i = 0; i < 40 && menu->activeAction() != entry; ++i) Press(Qt::Key_Down);
    }
    Press(Qt::Key_Return);
    QApplication::processEvents();
    if (QApplication::activePopupWidget() != nullptr) QApplication::activePopupWidget()->close();
  }
  return triggered;
}

QStringList NamesOfEnabledEntries(QMainWindow* target) {
  QStringList names;
  for (QAction* title : target->menuBar()->actions()) {
    for (QAction* entry : title->menu() ? title->menu()->actions() : QList{title}) {
      if (!entry->isSeparator() && entry->isVisible() && entry->isEnabled()) {
        names << entry->objectName();
      }
    }
  }
  return names;
}

}  // namespace

TEST_F(DrawnWindow, EveryMenuEntryIsReachedFromTheKeyboard) {
  // The archive is one of this test's, not the user's: the File menu looks at it when it opens.
  archive::Archive::OpenSqlite(folder.PathOf("a.sqlite"), archive::IfMissing::Make);
  ASSERT_TRUE(
      window->Archive().UseArchive(QString::fromStdString(folder.PathOf("a.sqlite")), false));
  const QStringList mainEntries = NamesOfEnabledEntries(window.get());
  EXPECT_GE(mainEntries.size(), 12);
  EXPECT_TRUE(mainEntries.contains("MnuInfo"));
  EXPECT_EQ(TriggerEveryEntryFromTheKeyboard(window.get(), Qt::Key_F10), mainEntries);

  // Alt alone does what F10 does. (The offscreen platform leaves the last menu active.)
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Press(Qt::Key_Alt);
  EXPECT_EQ(window->menuBar()->activeAction(), window->menuBar()->actions().front());
  Press(Qt::Key_Escape);

  QMainWindow* charts = &window->ShowChartWindow();
  const QStringList chartEntries = NamesOfEnabledEntries(charts);
  EXPECT_GE(chartEntries.size(), 8);
  EXPECT_EQ(TriggerEveryEntryFromTheKeyboard(charts, Qt::Key_F10), chartEntries);
}
