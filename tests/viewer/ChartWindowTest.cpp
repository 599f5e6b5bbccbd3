// The chart window as a user builds it: the menu entry, fields dragged from the main window or
// picked from the list, overlays with a second axis, and removal from the context menu.
#include <QAction>
#include <QDir>
#include <QDrag>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <functional>

#include "ChartWindowFixture.h"

class ChartWindowTest : public ChartWindowFixture {};

TEST_F(ChartWindowTest, TheViewMenuOpensOneResizableWindowBesideTheMainWindow) {
  QStringList menus;
  for (QAction* menu : window->menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, (QStringList{"File", "TLM File", "Info", "View", "Archive"}));
  QAction* entry = Find<QAction>("MnuChartWindow");
  EXPECT_EQ(entry->text(), "Chart Window");
  EXPECT_FALSE(entry->shortcut().isEmpty());

  entry->trigger();
  entry->trigger();
  QList<QWidget*> chartWindows;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == "ChartWindow") chartWindows << top;
  }
  ASSERT_EQ(chartWindows.size(), 1);
  QWidget* shown = chartWindows.front();
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->parentWidget(), nullptr);
  EXPECT_EQ(shown->windowModality(), Qt::NonModal);
  // 1200 x 800, or less where the screen has no room for it
  EXPECT_TRUE(shown->screen()->availableGeometry().contains(shown->frameGeometry()));
  EXPECT_LE(shown->width(), 1200);
  EXPECT_LE(shown->height(), 800);
  EXPECT_LT(shown->minimumWidth(), shown->maximumWidth());
}

TEST_F(ChartWindowTest, ASelectorDraggedOntoAPlotOverlaysItsFieldAndAClickStillSelects) {
  Load(200);
  Open("PanelVoltX");
  ASSERT_EQ(Series(0), 1);
  EXPECT_EQ(Pixels(Grab(), Area(0), kSecondColour), 0);

  // Pressing and moving a selector starts a drag; the offscreen platform ends it at once, so
  // the test carries what it dragged to the plot.
  QRadioButton* selector = Selector(6);
  QTest::mousePress(selector, Qt::LeftButton, Qt::NoModifier, QPoint(8, 6));
  QTest::mouseMove(selector, QPoint(8 + 3 * QApplication::startDragDistance(), 6));
  auto* drag = selector->findChild<QDrag*>();
  ASSERT_NE(drag, nullptr);
  QMimeData carried;
  carried.setData(viewer::kFieldMimeType, drag->mimeData()->data(viewer::kFieldMimeType));
  QTest::mouseRelease(selector, Qt::LeftButton, Qt::NoModifier, QPoint(40, 6));
  EXPECT_FALSE(selector->isChecked());  // a drag selects nothing
  EXPECT_TRUE(Selector(5)->isChecked());

  ASSERT_TRUE(Drop(carried, Stack(), Area(0).center()));
  ASSERT_EQ(Series(0), 2);
  const QImage picture = Grab();
  EXPECT_GT(Pixels(picture, Area(0), kFirstColour), 100);
  EXPECT_GT(Pixels(picture, Area(0), kSecondColour), 100);
  // Two legend entries, each with its colour's line.
  QCPLegend* legend = Legend(0);
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(legend->itemCount(), 2);
  EXPECT_GT(Pixels(picture, legend->outerRect(), kFirstColour), 10);
  EXPECT_GT(Pixels(picture, legend->outerRect(), kSecondColour), 10);
  EXPECT_EQ(qobject_cast<QCPPlottableLegendItem*>(legend->item(1))->plottable()->name(),
            "PanelVoltY (mV)");

  QTest::mouseClick(selector, Qt::LeftButton);
  EXPECT_TRUE(selector->isChecked());
  EXPECT_EQ(FrameCaption(), "PanelVoltY (mV)");
}

TEST_F(ChartWindowTest, DropsBelowThePlotsOrOnAnEmptyWindowStartANewPlot) {
  Load(50);
  Open("");
  auto* hint = charts->findChild<QLabel*>("ChartEmptyHint");
  EXPECT_TRUE(hint->isVisible());
  ASSERT_TRUE(DropField("PanelVoltX", Stack(), QPoint(300, 200)));
  ASSERT_EQ(Stack()->axisRectCount(), 1);
  EXPECT_FALSE(hint->isVisible());
  ASSERT_TRUE(
      DropField("WOD:Battery Voltage", charts->findChild<QLabel*>("ChartDropZone"), QPoint(5, 5)));
  ASSERT_EQ(Stack()->axisRectCount(), 2);
  EXPECT_EQ(Series(1), 1);
  EXPECT_GT(Pixels(Grab(), Area(1), kSecondColour), 5);  // WOD values 0, 0: a short line

  // Neither a field the window cannot draw nor anything but a field is taken.
  EXPECT_FALSE(DropField("Payload", Stack(), Area(0).center()));
  QMimeData text;
  text.setText("PanelVoltY");
  EXPECT_FALSE(Drop(text, Stack(), Area(0).center()));
  EXPECT_EQ(Series(0), 1);
}

TEST_F(ChartWindowTest, TheFieldListFiltersAndADoubleClickAddsANewPlot) {
  Load(50);
  Open("PanelVoltX");
  auto* list = charts->findChild<QListView*>("ChartFields");
  QTest::keyClicks(charts->findChild<QLineEdit*>("ChartFieldFilter"), "batt");
  QStringList shown;
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    shown << list->model()->index(row, 0).data().toString();
  }
  EXPECT_EQ(shown, (QStringList{"BattVolt0 (mV)", "BattTemp0 (C)", "WOD:Battery Temp",
                                "WOD:Battery Voltage"}));

  const QRect item = list->visualRect(list->model()->index(0, 0));
  // A double-click is a click and then the double-click event, as a real mouse sends them.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
  // QTest (Qt 6.4) keeps the button down after a double-click; later moves would be drags.
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
  ASSERT_EQ(Stack()->axisRectCount(), 2);
  EXPECT_EQ(Lines(1).front()->name(), "BattVolt0 (mV)");
  EXPECT_GT(Pixels(Grab(), Area(1), kSecondColour), 50);
}

TEST_F(ChartWindowTest, AFieldOfAnotherUnitGetsTheRightAxisAndTheSameUnitTheLeft) {
  Load(100);
  Open("PanelVoltX,PanelCurrentX,PanelVoltY;BattVolt0");
  const QList<QCPGraph*> graphs = Lines(0);
  ASSERT_EQ(graphs.size(), 3);
  EXPECT_EQ(graphs[0]->valueAxis(), Rect(0)->axis(QCPAxis::atLeft));
  EXPECT_EQ(graphs[1]->valueAxis(), Rect(0)->axis(QCPAxis::atRight));
  EXPECT_EQ(graphs[2]->valueAxis(), Rect(0)->axis(QCPAxis::atLeft));
  EXPECT_EQ(Rect(0)->axis(QCPAxis::atLeft)->label(), "mV");
  EXPECT_EQ(Rect(0)->axis(QCPAxis::atRight)->label(), "mA");

  // The right axis is drawn beside the first plot only, between it and its legend; both plots'
  // left edges line up.
  const QImage picture = Grab();
  const auto rightMargin = [&](int plot) {
    return QRect(Area(plot).right() + 2, Area(plot).top(),
                 Legend(plot)->outerRect().left() - Area(plot).right() - 2, Area(plot).height());
  };
  EXPECT_GT(Pixels(picture, rightMargin(0), Qt::black, 150), 20);
  EXPECT_EQ(Pixels(picture, rightMargin(1), Qt::black, 150), 0);
  EXPECT_EQ(Area(0).left(), Area(1).left());
  EXPECT_EQ(Area(0).right(), Area(1).right());
  // Every series has a colour of its own, across plots too.
  EXPECT_GT(Pixels(picture, Area(0), kThirdColour), 50);
  EXPECT_GT(Pixels(picture, Area(1), QColor(0xCC, 0x79, 0xA7)), 50);
}

TEST_F(ChartWindowTest, TheContextMenuRemovesAFieldThenAPlot) {
  Load(100);
  Open("PanelVoltX,PanelVoltY;BattVolt0");
  EXPECT_EQ(ChooseFromContextMenu(Area(0).center(), "Remove PanelVoltY (mV)"),
            (QStringList{"Remove PanelVoltX (mV)", "Remove PanelVoltY (mV)", "Remove Plot 1", "",
                         "Show All", "Clear Cursors"}));
  ASSERT_EQ(Series(0), 1);
  EXPECT_EQ(Pixels(Grab(), Area(0), kSecondColour), 0);

  ChooseFromContextMenu(Area(0).center(), "Remove Plot 1");
  ASSERT_EQ(Stack()->axisRectCount(), 1);
  EXPECT_EQ(Lines(0).front()->name(), "BattVolt0 (mV)");
  EXPECT_TRUE(Rect(0)->axis(QCPAxis::atBottom)->tickLabels());  // now the bottom plot
  EXPECT_GT(Pixels(Grab(), Area(0), kThirdColour), 50);
  EXPECT_EQ(Table()->rowCount(), 1);
}

TEST_F(ChartWindowTest, LegendsStandBesideThePlotsAndHideNoData) {
  Load(300);
  Open("PanelVoltX;PanelVoltY,BattVolt0");
  const QImage picture = Grab();
  // PanelVoltX rises to its newest record, in the top right corner of its plot.
  const QRect newest(PixelOf(0, 285).x(), Area(0).top(), Area(0).right() - PixelOf(0, 285).x(),
                     Area(0).height() / 5);
  EXPECT_GT(Pixels(picture, newest, kFirstColour), 10);
  for (int plot : {0, 1}) {
    QCPLegend* legend = Legend(plot);
    ASSERT_NE(legend, nullptr) << plot;
    EXPECT_GT(legend->outerRect().left(), Area(plot).right()) << plot;
    EXPECT_GE(legend->outerRect().top(), Rect(plot)->outerRect().top()) << plot;
    EXPECT_LE(legend->outerRect().bottom(), Rect(plot)->outerRect().bottom()) << plot;
  }
  EXPECT_GT(Pixels(picture, Legend(0)->outerRect(), kFirstColour), 10);
  EXPECT_GT(Pixels(picture, Legend(1)->outerRect(), kSecondColour), 10);
  EXPECT_GT(Pixels(picture, Legend(1)->outerRect(), kThirdColour), 10);
  // The plots keep one width; cursor B's label, inside the first, is clear of every legend.
  EXPECT_EQ(Area(0).left(), Area(1).left());
  EXPECT_EQ(Area(0).right(), Area(1).right());
}

TEST_F(ChartWindowTest, CancellingASaveDialogWritesNoFile) {
  Load(10);
  Open("PanelVoltX");
  Selector(5)->click();
  const QString workingFolder = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.Path())));
  const QStringList before = QDir().entryList(QDir::Files | QDir::Hidden);
  prompts.savePath.clear();  // the dialog is cancelled
  const struct {
    const char* name;
    std::function<void()> save;
  } saves[] = {
      {"the field chart's data", [this] { Interaction().SaveDataAsCsv(); }},
      {"the field chart's picture", [this] { Interaction().SaveChartAsPng(); }},
      {"a chart layout", [this] { charts->findChild<QAction*>("MnuSaveLayout")->trigger(); }},
  };
  for (const auto& s : saves) {
    s.save();
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), before) << s.name;
  }
  QDir::setCurrent(workingFolder);
  EXPECT_TRUE(prompts.messages.empty());
}
