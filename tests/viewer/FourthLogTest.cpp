// A further log type, added the way docs/architecture.md says a new one is added (its row of the
// log types, its fields), goes through reading, charting and the JSON dump with no other change.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabWidget>

#include "ChartProbe.h"
#include "JsonDump.h"
#include "LogLines.h"
#include "RecordingListener.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogTypes.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace {

using telemetry::LogKind;

constexpr auto kBeacon = static_cast<LogKind>(3);
constexpr telemetry::LogType kBeaconLog{kBeacon,
                                        "BCN",
                                        "beacon",
                                        "bc",
                                        telemetry::RecordLayout::Entry,
                                        2,
                                        "beacon records",
                                        "no Quolar-1 beacon telemetry found"};
constexpr telemetry::FieldEntry kBeaconFields[] = {
    {130, "Beacon Voltage", "mV", kBeacon, 1, true},
    {131, "Beacon Temp", "C", kBeacon, 2, true},
};

class FourthLog : public WindowFixture {
 protected:
  TempFolder folder;
  std::string log;

  void SetUp() override {
    log = folder.Write("pass_rt.log", CrLfLines({kHeaderLine, MarkerLine({{5, "7"}})}));
    // Sorted as the other siblings: slot k takes line k's label and the k-th remainder in order.
    folder.Write("pass_bc.log", "B1,300,21\r\nB2,100,22\r\nB3,200,23\r\n");
  }
};

TEST_F(FourthLog, IsReadChartedAndDumped) {
  telemetry::TelemetryStore store;
  RecordingListener listener;
  telemetry::ReadLogSet({log}, store, listener);
  ASSERT_EQ(store.Count(kBeacon), 3);
  EXPECT_EQ(store.Entry(kBeacon, 1).TimeLabel, "B1");
  EXPECT_EQ(store.Entry(kBeacon, 1).Values[1], 100);
  EXPECT_EQ(store.Entry(kBeacon, 3).Values[2], 21);
  EXPECT_NE(std::find(listener.countLines.begin(), listener.countLines.end(),
                      "3 beacon records in " + folder.PathOf("pass_bc.log") + " found"),
            listener.countLines.end());

  // A page of its own beside WOD and HRD, and its field on the field chart and the chart window.
  OpenLogs({log});
  auto* tabs = Find<QTabWidget>("SSTab1");
  ASSERT_EQ(tabs->count(), 5);
  EXPECT_EQ(tabs->tabText(4), "BCN");
  window->SelectField(130);
  EXPECT_EQ(FrameCaption(), "BCN -> Beacon Voltage");
  EXPECT_EQ(DrawnValues(Chart()), (std::vector<double>{100, 200, 300}));
  EXPECT_EQ(NavigatorText(), "3");
  viewer::ChartWindow& charts = window->ShowChartWindow();
  charts.AddField(*telemetry::FieldCatalogue::FindByName("BCN:Beacon Temp"), -1);
  EXPECT_EQ(DrawnValues(charts.findChild<QCustomPlot*>("ChartStack")),
            (std::vector<double>{22, 23, 21}));

  QBuffer json;
  json.open(QIODevice::WriteOnly);
  ASSERT_TRUE(app::DumpLogSetAsJson({log}, telemetry::kDefaultTableSlots, {}, json));
  const QJsonObject dump = QJsonDocument::fromJson(json.data()).object();
  EXPECT_EQ(dump["beacon_count"].toInt(), 3);
  EXPECT_EQ(dump["beacon"].toArray()[0].toObject()["values"].toArray(), (QJsonArray{100, 22}));
  EXPECT_TRUE(dump["report"].toObject().contains("beacon"));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Before anything reads or shows logs.
  telemetry::AddLogTypeForTests(kBeaconLog);
  telemetry::FieldCatalogue::AddEntriesForTests(kBeaconFields);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
