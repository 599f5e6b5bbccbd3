/*
 * Checks the main window's fixed layout, its menus and how selecting fields and moving the
 * navigator change the caption, highlight, record time and charts. Most tests fill a telemetry
 * store with made-up records, hand it to the window through ShowTables and then click selectors. A
 * real-time field shows one record at the navigator position. An HRD or WOD field instead shows
 * its group with a record count and a time span. The fixture's Find, Selector, ValueBox and chart
 * probes read back what the window shows.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include "ChartProbe.h"
#include "StoreFilling.h"
#include "WindowFixture.h"
#include "telemetry/FieldCatalogue.h"

class MainWindowTest : public WindowFixture {};

TEST_F(MainWindowTest, EveryFieldHasItsSelectorAndTheVisibleOnesStandApart) {
  EXPECT_EQ(window->windowTitle(), "Quolar-1 Telemetry Parser (QX0QX)");
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(window->centralWidget()->size(), QSize(727, 771));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // fixed size
  const auto* tabs = Find<QTabWidget>("SSTab1");
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(0), "Realtime Telemetry");
  EXPECT_EQ(tabs->tabText(1), "Fitter Messages");
  EXPECT_EQ(tabs->tabText(2), "WOD");
  EXPECT_EQ(tabs->tabText(3), "HRD");
  EXPECT_EQ(tabs->currentIndex(), 0);

  // Every catalogued field can be selected; those with a place lie inside their page and
  // overlap no other selector (rows 16 pixels apart share the edge pixel of 17-pixel buttons);
  // the four without one are out of sight.
  std::vector<QRadioButton*> placed;
  auto* pages = Find<QTabWidget>("SSTab1");
  for (const auto& field : telemetry::FieldCatalogue::Entries()) {
    QRadioButton* selector = Selector(field.index);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->text().toStdString(), field.caption);
    for (int page = 0; page < pages->count(); ++page) {
      if (pages->widget(page)->isAncestorOf(selector)) pages->setCurrentIndex(page);
    }
    const bool hidden =
        field.index == 2 || field.index == 3 || field.index == 68 || field.index == 100;
    EXPECT_EQ(selector->isVisibleTo(window.get()), !hidden) << field.index;
    if (hidden) continue;
    const QWidget* page = selector->parentWidget();
    EXPECT_TRUE(page->rect().contains(selector->geometry())) << field.index;
    for (QRadioButton* other : placed) {
      if (other->parentWidget() == page) {
        // Dropping the bottom pixel row lets rows 16 pixels apart share their edge without
        // counting as an overlap.
        const QRect edgeless = other->geometry().adjusted(0, 0, 0, -1);
        EXPECT_FALSE(edgeless.intersects(selector->geometry().adjusted(0, 0, 0, -1)))
            << field.index;
      }
    }
    placed.push_back(selector);
  }
  // All catalogued fields but the four hidden ones are placed.
  EXPECT_EQ(placed.size(), 95u);

  // A real-time field's value box and unit label stand in its row, right of its selector.
  for (int index : {0, 1, 4, 5, 23, 24, 31, 45, 46, 67}) {
    const QWidget* unit = Find(QString("Label2_%1").arg(index));
    EXPECT_EQ(unit->y(), ValueBox(index)->y()) << index;
    EXPECT_EQ(Selector(index)->y(), ValueBox(index)->y()) << index;
    EXPECT_LT(Selector(index)->geometry().right(), ValueBox(index)->x()) << index;
    EXPECT_LT(ValueBox(index)->geometry().right(), unit->x()) << index;
  }
  EXPECT_EQ(Find<QLabel>("Label2_31")->text(), "kux");
  // A field without a unit still has its label, left empty.
  EXPECT_EQ(Find<QLabel>("Label2_14")->text(), "");
  pages->setCurrentIndex(0);
  // The value boxes and unit labels of hidden fields are out of sight too.
  for (const char* hidden : {"Text1_2", "Text1_68", "Label2_69", "Label2_70"}) {
    EXPECT_FALSE(Find(hidden)->isVisibleTo(window.get())) << hidden;
  }
  EXPECT_EQ(Find<QLabel>("Label14")->text(), "FM7");
  // The bar toggle starts checked.
  EXPECT_TRUE(Find<QCheckBox>("Check1")->isChecked());
}

TEST_F(MainWindowTest, MenusAndTheGreyedTlmMenu) {
  EXPECT_TRUE(Find<QAction>("MnuOpenLogFile")->isEnabled());
  EXPECT_TRUE(Find<QAction>("MenuFileExit")->isEnabled());
  auto* tlm = Find<QMenu>("MnuSettings");
  // The TLM File menu is disabled as a whole, and each of its entries is disabled as well.
  EXPECT_FALSE(tlm->menuAction()->isEnabled());
  EXPECT_EQ(tlm->title(), "TLM File");
  for (const char* entry :
       {"WriteCSVFile", "WriteTLMFile", "MnuWriteWODCSV", "MnuWriteHRDCSVFile"}) {
    EXPECT_FALSE(Find<QAction>(entry)->isEnabled()) << entry;
  }
  EXPECT_EQ(Find<QAction>("MnuInfo")->text(), "Info");
}

TEST_F(MainWindowTest, SelectingFieldsSetsCaptionNavigatorAndHighlight) {
  telemetry::TelemetryStore tables;
  // 240 records whose value is their own record number, so record 17 reads 17.
  FillRealtime(tables, 240, 7, [](int r) { return std::to_string(r); });
  FillWod(tables, 3);
  FillHrd(tables, 712);
  ShowTables(tables);
  Navigator()->setMaximum(240);
  Navigator()->setValue(17);

  Selector(7)->click();
  EXPECT_EQ(FrameCaption(), "PanelVoltZ (mV)");
  // The chart's rows count from 0, so the value 17 of record 17 sits at index 16.
  EXPECT_EQ(DrawnValues(Chart())[16], 17);
  Selector(40)->click();
  EXPECT_EQ(FrameCaption(), "RfTXCurrent3_3 (mA)");
  // Changing the selected field keeps the navigator at the same record.
  EXPECT_EQ(NavigatorText(), "#17 / 240");
  EXPECT_EQ(Background(7), QColor(255, 255, 255));
  EXPECT_EQ(Background(40), QColor(255, 255, 192));
  EXPECT_FALSE(Selector(7)->isChecked());

  const struct {
    int index;
    const char* caption;
    const char* navigator;
    const char* time;
  } orbit[] = {{89, "HRD -> Sun Sensor -X", "712", "time span: H1 UTC -> H712 UTC"},
               {105, "WOD -> Panel Temp +X", "3", "time span: T1 UTC -> T3 UTC"}};
  for (const auto& c : orbit) {
    Selector(c.index)->click();
    EXPECT_EQ(FrameCaption(), c.caption);
    EXPECT_EQ(NavigatorText(), c.navigator);
    EXPECT_EQ(RecordTime(), c.time);
    // Selecting an orbit field clears the highlight from every real-time field, and only one
    // selector stays checked across all pages.
    for (int index = 0; index <= 68; ++index) EXPECT_EQ(Background(index), QColor(255, 255, 255));
    int on = 0;
    for (auto* selector : window->findChildren<QRadioButton*>()) on += selector->isChecked();
    EXPECT_EQ(on, 1);
  }
  EXPECT_EQ(DrawnRows(Chart("MSChart2"), 5), 3);  // the panel temperature group, six lines

  // a real-time field counts every record read, also those beyond the table
  tables.State().Count(telemetry::LogKind::Realtime) = 60000;
  ShowTables(tables);
  Selector(13)->click();
  EXPECT_EQ(NavigatorText(), "#17 / 60000");
}

TEST_F(MainWindowTest, NavigatorShowsARecordAndBarToggleRedraws) {
  telemetry::TelemetryStore tables;
  FillRealtime(tables, 3, 9, [](int r) { return "v" + std::to_string(r); });
  ShowTables(std::move(tables));
  Navigator()->setMaximum(3);
  Navigator()->setValue(2);
  EXPECT_EQ(NavigatorText(), "#2 / 3");
  EXPECT_EQ(ValueBox(9)->text(), "v2");
  // Field 0 gets its own value from the filling helper rather than the one built by the lambda.
  EXPECT_EQ(ValueBox(0)->text(), "c0");
  EXPECT_EQ(RecordTime(), "2017-03-02 12:00:02 UTC");

  // before any selection the bar toggle redraws field 0 as a line
  Find<QCheckBox>("Check1")->click();
  EXPECT_FALSE(DrawnAsBars(Chart()));
  EXPECT_EQ(DrawnRows(Chart()), 3);
}

TEST_F(MainWindowTest, BeforeAnyLoadTheNavigatorReachesEveryEmptySlot) {
  // With nothing read, the navigator can still reach positions up to the store's capacity, and its
  // total stays 0.
  for (int position : {5, 2, store->Capacity()}) {
    Navigator()->setValue(position);
    EXPECT_EQ(NavigatorText(), QString("#%1 / 0").arg(position));
  }
  // Empty slots leave every value box, the record time and the status line blank.
  for (int index : {0, 5, 67}) EXPECT_EQ(ValueBox(index)->text(), "") << index;
  EXPECT_EQ(RecordTime(), "");
  EXPECT_EQ(StatusLine(), "");
}

TEST_F(MainWindowTest, ARealtimeFieldAfterAnOrbitFieldShowsTheRecordTimeAgain) {
  telemetry::TelemetryStore tables;
  FillRealtime(tables, 3, 9, [](int r) { return std::to_string(r); });
  FillWod(tables, 3);
  ShowTables(std::move(tables));
  Navigator()->setMaximum(3);
  Navigator()->setValue(2);
  const struct {
    int index;
    const char* time;
  } selections[] = {{105, "time span: T1 UTC -> T3 UTC"},
                    {68, "time span: T1 UTC -> T3 UTC"},  // not charted: the chart still shows WOD
                    {9, "2017-03-02 12:00:02 UTC"},
                    {105, "time span: T1 UTC -> T3 UTC"},
                    {13, "2017-03-02 12:00:02 UTC"}};
  for (const auto& selection : selections) {
    Selector(selection.index)->click();
    EXPECT_EQ(RecordTime(), selection.time) << selection.index;
  }
}
