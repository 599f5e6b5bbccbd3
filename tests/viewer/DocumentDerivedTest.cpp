// What the document derives from its records (record times, eclipse rows, limit flags, channel
// values) is current before any view hears of a change, so no view depends on the order in which
// views observe the document.
#include <QAction>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "ChartProbe.h"
#include "LogLines.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"
#include "config/Limits.h"
#include "document/DocumentChange.h"
#include "document/EclipseRows.h"
#include "document/OutOfLimit.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogTypes.h"
#include "telemetry/RecordTimes.h"

namespace {

constexpr double kFirst = 1488456012;  // 2017-03-02 12:00:12 UTC, frame 1

// Frames 12 s apart: PanelVoltX 100 + r, in eclipse every third, BattVolt0 7000 + r % 7.
std::string Frames(int first, int last) {
  std::string text;
  for (int r = first; r <= last; ++r) {
    const int seconds = 12 * r;
    char time[32];
    std::snprintf(time, sizeof time, "2017-03-02 %02d:%02d:%02d", 12 + seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    const int eclipse = telemetry::FieldCatalogue::FindByName("InEclipse")->element;
    text += MarkerLine({{2, time},
                        {5, std::to_string(100 + r)},
                        {8, std::to_string(7000 + r % 7)},
                        {eclipse, r % 3 == 0 ? "1" : "0"}}) +
            "\r\n";
  }
  return text;
}

// Checks, whenever the document tells a change, that what it derives equals what the records
// give when computed anew.
struct DerivedProbe {
  const document::LogDocument& document;
  const channels::ChannelSet& set;
  int checked = 0;

  void Check(const document::DocumentChange& change) {
    if (change.reading) return;
    ++checked;
    const telemetry::TelemetryStore& store = document.Store();
    for (const telemetry::LogType& type : telemetry::LogTypes()) {
      const std::vector<double> times = telemetry::RecordTimes(store, type.kind);
      const std::vector<double>& kept = document.TimesOf(type.kind).times;
      ASSERT_EQ(kept.size(), times.size()) << type.name;
      for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_TRUE(kept[i] == times[i] || (std::isnan(kept[i]) && std::isnan(times[i])));
      }
    }
    const int stored = store.StoredCount(telemetry::LogKind::Realtime);
    EXPECT_EQ(document.InEclipse(), document::EclipseRows(store, stored));
    std::vector<char> flags;
    document::AppendOutOfLimitFlags(store, document.Limits(), 1, flags, document.LimitedChannels());
    EXPECT_EQ(document.OutOfLimitFlags(), flags);
    channels::ChannelValues values(set);
    values.Update(channels::StoreInputs(store), telemetry::LogKind::Realtime, 1, stored);
    for (size_t k = 0; k < set.Size(); ++k) {
      const std::span<const double> kept = document.ChannelValuesOf(k);
      ASSERT_EQ(kept.size(), values.Of(k).size());
      for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(kept[i] == values.Of(k)[i] ||
                    (std::isnan(kept[i]) && std::isnan(values.Of(k)[i])))
            << set.Channels()[k].definition.name << " slot " << i + 1;
      }
    }
  }
};

class DocumentDerived : public WindowFixture {
 protected:
  TempFolder folder;
  std::string log;

  void SetUp() override { FollowEvery(10); }
  void Write(int frames) {
    log = folder.Write("pass_rt.log", std::string(kHeaderLine) + "\r\n" + Frames(1, frames));
    folder.Write("pass_wo.log", "2017-03-02 12:00:10,1,2\r\n");
    folder.Write("pass_hr.log", "2017-03-02 12:00:10,1\r\n");
  }
  void Append(int first, int last) { std::ofstream(log, std::ios::app) << Frames(first, last); }
  bool Taken(int32_t count) {
    return QTest::qWaitFor(
        [&] {
          return store->State().Count(telemetry::LogKind::Realtime) == count &&
                 !document->Reading();
        },
        5000);
  }
  void Follow() {
    Find<QAction>("MnuFollowLogs")->trigger();
    document->WaitUntilRead();
  }
};

TEST_F(DocumentDerived, IsCurrentForAnObserverBeforeTheViewsAndForOneAfterThem) {
  // The probes observe the document before the window's views do and after them.
  window.reset();
  channels::ChannelSet set;
  ASSERT_TRUE(set.Add({"Step", "mV", "delta(PanelVoltX)"}).empty());
  document->SetChannels(set, "");
  DerivedProbe first{*document, set}, last{*document, set};
  QObject::connect(document.get(), &document::LogDocument::changed,
                   [&first](const document::DocumentChange& change) { first.Check(change); });
  window = std::make_unique<viewer::MainWindow>(*document, prompts);
  QObject::connect(document.get(), &document::LogDocument::changed,
                   [&last](const document::DocumentChange& change) { last.Check(change); });
  config::LimitsParser limits({"Step"});
  for (const char* line : {"[PanelVoltX]", "warn_high = 110", "[Step]", "alarm_high = 0.5"}) {
    limits.Line(line);
  }
  document->SetLimits(std::move(limits).Result().limits);

  Write(10);
  window->show();
  OpenLogs({log});
  // Asked for once, so that from now on they are kept and brought up to date.
  for (const telemetry::LogType& type : telemetry::LogTypes()) document->TimesOf(type.kind);
  document->InEclipse();
  document->OutOfLimitFlags();
  Follow();
  Append(11, 13);
  ASSERT_TRUE(Taken(13));
  Append(14, 14);
  ASSERT_TRUE(Taken(14));
  EXPECT_GE(first.checked, 3);
  EXPECT_EQ(first.checked, last.checked);
}

// The oldest records leaving a full table and a log read again from its start change every slot:
// the channels (those that look back included) and the rest are those of the records now stored.
TEST_F(DocumentDerived, IsCurrentAfterTheOldestLeaveAndAfterALogIsReadAgain) {
  window.reset();
  channels::ChannelSet set;
  ASSERT_TRUE(set.Add({"Step", "mV", "delta(PanelVoltX)"}).empty());
  ASSERT_TRUE(set.Add({"Slope", "mV/s", "rate(PanelVoltX)"}).empty());
  ASSERT_TRUE(set.Add({"Twice", "mV", "2 * PanelVoltX"}).empty());
  document->SetChannels(set, "");
  DerivedProbe probe{*document, set};
  QObject::connect(document.get(), &document::LogDocument::changed,
                   [&probe](const document::DocumentChange& change) { probe.Check(change); });
  window = std::make_unique<viewer::MainWindow>(*document, prompts);
  document->SetCapacity(6);
  Write(5);
  window->show();
  OpenLogs({log});
  for (const telemetry::LogType& type : telemetry::LogTypes()) document->TimesOf(type.kind);
  document->InEclipse();
  Follow();
  Append(6, 9);  // three leave the table
  ASSERT_TRUE(Taken(9));
  std::filesystem::rename(
      folder.Write("new.log", std::string(kHeaderLine) + "\r\n" + Frames(20, 23)), log);
  ASSERT_TRUE(Taken(4));  // replaced: read again
  std::ofstream(log, std::ios::trunc) << std::string(kHeaderLine) + "\r\n" + Frames(30, 31);
  ASSERT_TRUE(Taken(2));  // cut short: read again
  Append(32, 32);
  ASSERT_TRUE(Taken(3));
  EXPECT_GE(probe.checked, 5);
}

TEST_F(DocumentDerived, AFollowedFrameOnTheTimeAxisKeepsEveryRecordAtItsTime) {
  Write(30);
  window->show();
  OpenLogs({log});
  Find<QAction>("MnuTimeAxis")->trigger();
  Follow();
  Append(31, 31);
  ASSERT_TRUE(Taken(31));
  QCustomPlot* chart = Chart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return DrawnRows(chart) == 31; }, 3000));
  chart->replot();
  EXPECT_TRUE(chart->xAxis->label().startsWith("UTC")) << chart->xAxis->label().toStdString();
  // Every record stands at its time, the new one after the others.
  const auto* drawn = chart->plottable(0)->interface1D();
  for (int i = 0; i < drawn->dataCount(); ++i) {
    EXPECT_DOUBLE_EQ(drawn->dataMainKey(i), kFirst + 12 * i) << "record " << i + 1;
  }
  // The first record's bar is still drawn where its time is.
  const QImage picture = chart->grab().toImage();
  const int x = static_cast<int>(chart->xAxis->coordToPixel(kFirst));
  const QRect area = chart->axisRect()->rect();
  int dark = 0;
  for (int y = area.center().y(); y < area.bottom(); ++y) {
    for (int dx = -1; dx <= 1; ++dx) dark += qGray(picture.pixel(x + dx, y)) < 200;
  }
  EXPECT_GT(dark, area.height() / 4);
}

}  // namespace
