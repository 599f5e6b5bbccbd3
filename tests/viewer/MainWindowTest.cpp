#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include "StoreFilling.h"
#include "WindowFixture.h"
#include "viewer/FieldSelection.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/WindowLayout.h"

using viewer::Twips;

class MainWindowTest : public WindowFixture {};

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem) {
  EXPECT_EQ(window->windowTitle(), "Quolar-1 Telemetry Parser (QX0QX)");
  EXPECT_EQ(window->centralWidget()->size(), QSize(727, 771));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());  // fixed size
  EXPECT_EQ(Find("SSTab1")->geometry(), QRect(8, 8, 713, 401));
  EXPECT_EQ(Find("HScroll1")->geometry(), QRect(632, 744, 89, 21));
  EXPECT_EQ(Find("MSChart1")->geometry(), QRect(8, 16, 697, 281));
  const auto* tabs = Find<QTabWidget>("SSTab1");
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_EQ(tabs->tabText(1), "Fitter Messages");
  EXPECT_EQ(tabs->currentIndex(), 0);

  // every catalogued field has its selector; real-time fields their value box and unit label
  EXPECT_EQ(window->Controls().selectors.size(), 99u);
  EXPECT_EQ(window->Controls().valueBoxes.size(), 69u);
  EXPECT_EQ(window->Controls().unitLabels.size(), 71u);
  EXPECT_EQ(Find<QLabel>("Label2_31")->text(), "kux");
  EXPECT_EQ(Find<QLabel>("Label2_14")->text(), "");
  EXPECT_EQ(Selector(89)->text(), "Sun Sensor -X");
  for (int index : {0, 1, 4, 5, 23, 24, 45, 46, 67}) {  // unit label in its field's row
    EXPECT_EQ(Find(QString("Label2_%1").arg(index))->y(), ValueBox(index)->y()) << index;
  }
  EXPECT_EQ(ValueBox(24)->x() - ValueBox(0)->x(), Twips(5520) - Twips(2040));
  for (const char* hidden : {"Option1_2", "Option1_100", "Text1_68", "Label2_70"}) {
    EXPECT_FALSE(Find(hidden)->isVisibleTo(window.get())) << hidden;
  }
  EXPECT_EQ(Find<QTextEdit>("Text3_17")->size(), QSize(649, 41));
  EXPECT_EQ(Find<QLabel>("Label14")->text(), "FM7");
  EXPECT_TRUE(Find<QCheckBox>("Check1")->isChecked());
  EXPECT_EQ(Find("Command1")->geometry(), QRect(8, 744, 33, 21));
}

TEST_F(MainWindowTest, MenusAndTheGreyedTlmMenu) {
  EXPECT_TRUE(Find<QAction>("MnuOpenLogFile")->isEnabled());
  EXPECT_TRUE(Find<QAction>("MenuFileExit")->isEnabled());
  auto* tlm = Find<QMenu>("MnuSettings");
  EXPECT_FALSE(tlm->menuAction()->isEnabled());
  EXPECT_EQ(tlm->title(), "TLM File");
  for (const char* entry :
       {"WriteCSVFile", "WriteTLMFile", "MnuWriteWODCSV", "MnuWriteHRDCSVFile"}) {
    EXPECT_FALSE(Find<QAction>(entry)->isEnabled()) << entry;
  }
  EXPECT_EQ(Find<QAction>("MnuInfo")->text(), "Info");
}

TEST_F(MainWindowTest, SelectingFieldsSetsCaptionNavigatorAndHighlight) {
  FillRealtime(*store, 240, 7, [](int r) { return std::to_string(r); });
  FillHrd(*store, 712);
  window->Controls().navigator->setMaximum(240);
  window->Controls().navigator->setValue(17);

  Selector(7)->click();
  EXPECT_EQ(FrameCaption(), "PanelVoltZ (mV)");
  Selector(40)->click();
  EXPECT_EQ(FrameCaption(), "RfTXCurrent3_3 (mA)");
  EXPECT_EQ(NavigatorText(), "#17 / 240");
  EXPECT_EQ(Background(7), QColor(255, 255, 255));
  EXPECT_EQ(Background(40), QColor(255, 255, 192));
  EXPECT_FALSE(Selector(7)->isChecked());
  EXPECT_EQ(window->State().SelectedField, 40);

  Selector(89)->click();
  EXPECT_EQ(FrameCaption(), "HRD -> Sun Sensor -X");
  EXPECT_EQ(NavigatorText(), "712");
  for (int index = 0; index <= 68; ++index) EXPECT_EQ(Background(index), QColor(255, 255, 255));
  int on = 0;
  for (const auto& [index, selector] : window->Controls().selectors) on += selector->isChecked();
  EXPECT_EQ(on, 1);
  EXPECT_EQ(Find<QLabel>("Label8")->text(), "time span: H1 UTC -> H712 UTC");
}

TEST_F(MainWindowTest, NavigatorShowsARecordAndBarToggleRedraws) {
  FillRealtime(*store, 3, 9, [](int r) { return "v" + std::to_string(r); });
  auto* navigator = window->Controls().navigator;
  navigator->setMaximum(3);
  navigator->setValue(2);
  EXPECT_EQ(NavigatorText(), "#2 / 3");
  EXPECT_EQ(ValueBox(9)->text(), "v2");
  EXPECT_EQ(ValueBox(0)->text(), "c0");
  EXPECT_EQ(Find<QLabel>("Label8")->text(), "2017-03-02 12:00:02 UTC");

  // before any selection the bar toggle redraws field 0 as a line
  Find<QCheckBox>("Check1")->click();
  EXPECT_EQ(window->FieldChartSurface().Type(), viewer::ChartType::Line);
  EXPECT_EQ(window->FieldChartSurface().Rows(), 3);
}

TEST_F(MainWindowTest, EmptySlotsShowEmptyTexts) {
  window->Selection().ShowRecord(5);
  EXPECT_EQ(ValueBox(5)->text(), "");
  EXPECT_EQ(Find<QLabel>("Label8")->text(), "");
}
