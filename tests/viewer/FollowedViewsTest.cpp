// What every view shows of a followed set (the field chart, the navigator, the chart window and
// the computed channels): a log replaced or cut short, a table that keeps its newest records,
// lines written while a read runs, and reads that were stopped or refused.
#include <QAction>
#include <QCheckBox>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "ChartProbe.h"
#include "ChartWindowFixture.h"
#include "telemetry/RecordBatch.h"
#include "telemetry/UtcTime.h"

using telemetry::LogKind;
using viewer::FileChoice;

class FollowedViews : public ChartWindowFixture {
 protected:
  void SetUp() override { MakeDocument(10); }
  // A new document and window whose watch looks this often, with two channels.
  void MakeDocument(int milliseconds) {
    FollowEvery(milliseconds);
    channels::ChannelSet set;
    ASSERT_TRUE(set.Add({"Twice", "mV", "2 * PanelVoltX"}).empty());
    ASSERT_TRUE(set.Add({"Step", "mV", "delta(PanelVoltX)"}).empty());
    document->SetChannels(set, "");
  }
  // The set of Frames(1, frames) with the chart window showing PanelVoltX and both channels.
  void LoadAndChart(int frames) {
    Load(frames);
    Open("PanelVoltX;Twice;Step");
  }
  void Follow() {
    Find<QAction>("MnuFollowLogs")->trigger();
    document->WaitUntilRead();
  }
  template <typename Condition>
  bool WaitUntil(Condition condition, int milliseconds = 3000) {
    return QTest::qWaitFor(condition, milliseconds);
  }
  // The values of a chart window plot's first line.
  std::vector<double> PlotValues(int plot) const {
    std::vector<double> values;
    for (const QCPGraphData& point : *Lines(plot).at(0)->data()) values.push_back(point.value);
    return values;
  }
  // Every view shows n records of Frames from record first on (PanelVoltX 1000 + r), from the
  // first key on, and nothing else.
  void ExpectShown(int first, int n, const std::string& what) {
    std::vector<double> volts, twice;
    for (int r = first; r < first + n; ++r) {
      volts.push_back(1000 + r);
      twice.push_back(2 * (1000 + r));
    }
    EXPECT_EQ(Navigator()->maximum(), std::max(1, n)) << what;
    EXPECT_TRUE(NavigatorText().endsWith(QString(" / %1").arg(store->Count(LogKind::Realtime))))
        << what << ": " << NavigatorText().toStdString();
    EXPECT_EQ(DrawnValues(Chart()), volts) << what;
    const std::span<const double> channel = document->ChannelValuesOf(0);
    EXPECT_EQ(std::vector<double>(channel.begin(), channel.end()), twice) << what;
    EXPECT_EQ(PlotValues(0), volts) << what;
    EXPECT_EQ(PlotValues(1), twice) << what;
    EXPECT_EQ(Cell(0, "Count"), QString::number(n)) << what;
    EXPECT_EQ(Cell(2, "Count"), QString::number(std::max(0, n - 1))) << what;
  }
};

TEST_F(FollowedViews, ALogReplacedOrCutShortLeavesEveryViewWithTheNewRecordsOnly) {
  const struct {
    const char* what;
    int first, last;
    bool inPlace;
  } cases[] = {
      {"replaced by a shorter log", 501, 520, false},
      {"replaced by a log without frames", 1, 0, false},
      {"cut short in place", 701, 730, true},
  };
  for (const auto& c : cases) {
    LoadAndChart(100);
    Follow();
    const std::string text = std::string(kHeaderLine) + "\r\n" + Frames(c.first, c.last);
    if (c.inPlace) {
      std::ofstream(log, std::ios::trunc) << text;
    } else {
      std::filesystem::rename(folder.Write("new.log", text), log);
    }
    const int n = std::max(0, c.last - c.first + 1);
    EXPECT_TRUE(WaitUntil([&] {
      return store->Count(LogKind::Realtime) == n && DrawnRows(Chart()) == n &&
             Cell(0, "Count") == QString::number(n);
    })) << c.what;
    ExpectShown(c.first, n, c.what);
    Find<QAction>("MnuFollowLogs")->trigger();  // off again
  }
}

// Past the table the oldest records leave: every view shows exactly the newest, the first key
// drawn holding the first record kept, whether they were followed or appended from elsewhere.
TEST_F(FollowedViews, PastTheTableEveryViewShowsTheNewestRecordsFromTheFirstKept) {
  document->SetCapacity(6);
  LoadAndChart(5);
  Follow();
  std::ofstream(log, std::ios::app) << Frames(6, 9);
  EXPECT_TRUE(WaitUntil([&] {
    return store->Count(LogKind::Realtime) == 9 && !DrawnValues(Chart()).empty() &&
           DrawnValues(Chart()).front() == 1004;
  }));
  ExpectShown(4, 6, "followed");
  Find<QAction>("MnuFollowLogs")->trigger();
  document->WaitUntilRead();

  // Records from another source, appended as the readers append them to a full table.
  telemetry::ReaderState state = store->State();
  telemetry::BatchWriter writer(state, 6);
  for (int r = 10; r <= 12; ++r) {
    writer.DropOldest(LogKind::Realtime, 1);
    ++state.Count(LogKind::Realtime);
    ++state.Dropped(LogKind::Realtime);
    const std::string line = Frames(r, r);
    writer.Frame(6).Assign(line.substr(0, line.size() - 2));
  }
  document->Append(writer.Take());
  QApplication::processEvents();
  ExpectShown(7, 6, "appended");
}

// At a full table the field chart moves its rows down rather than drawing them anew: what it
// shows (values, time labels, the days under them, bars or line, on record numbers or on the
// time axis) is what drawing the same records anew shows.
TEST_F(FollowedViews, AtAFullTableTheFieldChartLooksAsIfDrawnAnew) {
  // A frame an hour, across midnight, so that labels and days both move.
  const auto frames = [](int first, int last) {
    std::string text;
    for (int r = first; r <= last; ++r) {
      text += MarkerLine({{2, telemetry::PlainUtcTime(1488484800 + 3600.0 * r)},  // 03-02 20:00
                          {5, std::to_string(1000 + r)},
                          {68, "P" + std::to_string(r)}}) +
              "\r\n";
    }
    return text;
  };
  for (const bool timeAxis : {false, true}) {
    for (const bool bars : {true, false}) {
      SCOPED_TRACE(std::string(timeAxis ? "time axis" : "records") +
                   (bars ? ", toggle on" : ", toggle off"));
      document->SetCapacity(6);
      log = folder.Write("pass_rt.log", std::string(kHeaderLine) + "\r\n" + frames(1, 5));
      OpenLogs({log});
      window->SetTimeAxis(timeAxis);
      window->SelectField(5);
      Find<QCheckBox>("Check1")->setChecked(bars);  // the bar toggle
      Follow();
      for (int r = 6; r <= 9; ++r) {  // one at a time: each drops the oldest
        std::ofstream(log, std::ios::app) << frames(r, r);
        ASSERT_TRUE(WaitUntil([&] { return store->Count(LogKind::Realtime) == r; }));
        QApplication::processEvents();
      }
      Chart()->replot();
      const QImage followed = Chart()->grab().toImage();
      EXPECT_EQ(DrawnValues(Chart()), (std::vector<double>{1004, 1005, 1006, 1007, 1008, 1009}));
      Find<QAction>("MnuFollowLogs")->trigger();  // off again
      document->WaitUntilRead();
      window->SelectField(6);
      window->SelectField(5);  // drawn anew from the table
      Chart()->replot();
      EXPECT_EQ(Chart()->grab().toImage(), followed);
    }
  }
}

// A full table whose log is replaced, cut short or given a garbage tail: the status line names
// the file, it is read again, and no view keeps a record of the old file.
TEST_F(FollowedViews, AtAFullTableABadLogIsNamedAndReadAgainWithNothingOfTheOldFile) {
  const struct {
    const char* what;
    int first, last;
    bool inPlace;
    bool garbage;
  } cases[] = {
      {"replaced by a shorter log", 501, 503, false, false},
      {"cut short in place", 701, 702, true, false},
      {"rewritten with a garbage tail", 801, 804, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document->SetCapacity(6);
    LoadAndChart(5);
    Follow();
    std::ofstream(log, std::ios::app) << Frames(6, 9);
    ASSERT_TRUE(WaitUntil([&] { return store->Dropped(LogKind::Realtime) == 3; }));
    std::string text = std::string(kHeaderLine) + "\r\n" + Frames(c.first, c.last);
    static constexpr char kGarbage[] = "\x01\xfe\x00 no frame here,,,\r\n\xff";
    if (c.garbage) text += std::string(kGarbage, sizeof kGarbage - 1);
    if (c.inPlace) {
      std::ofstream(log, std::ios::binary | std::ios::trunc) << text;
    } else {
      std::filesystem::rename(folder.Write("new.log", text), log);
    }
    const int n = c.last - c.first + 1;
    EXPECT_TRUE(WaitUntil([&] {
      return store->Count(LogKind::Realtime) == n && DrawnRows(Chart()) == n &&
             Cell(0, "Count") == QString::number(n);
    }));
    EXPECT_EQ(store->Dropped(LogKind::Realtime), 0);
    ExpectShown(c.first, n, c.what);
    EXPECT_TRUE(StatusLine().contains("shrank or was replaced")) << StatusLine().toStdString();
    Find<QAction>("MnuFollowLogs")->trigger();  // off again
    document->WaitUntilRead();
  }
}

// Lines written while a read runs (here while its message box is open) are looked at when it
// ends: with Follow Logs on they are shown without waiting for the next look.
TEST_F(FollowedViews, LinesWrittenWhileAReadRunsAreShownWhenItEnds) {
  MakeDocument(600000);  // no look but those the document makes itself
  LoadAndChart(5);
  Follow();
  TempFolder other;  // not watched until it is read
  const std::string next =
      other.Write("next_rt.log", std::string(kHeaderLine) + "\r\n" + Frames(1, 3));
  other.Write("next_wo.log", "2017-03-02 12:00:10,1,2\r\n");
  bool written = false;
  prompts.whenShown = [&](const ScriptedPrompts::Message&) {
    if (written) return;
    written = true;
    std::ofstream(next, std::ios::app) << Frames(4, 7);
    document->LookForAppended();  // as the watch's next look would, while the read runs
  };
  window->OpenChosenFiles({next});
  document->WaitUntilRead();
  ASSERT_TRUE(written);
  EXPECT_TRUE(WaitUntil([&] { return DrawnRows(Chart()) == 7; }, 2000))
      << store->Count(LogKind::Realtime);
  ExpectShown(1, 7, "written during the read");
}

// A read that was stopped, or a choice of files that was refused, is not quietly taken up again
// by the looks of Follow Logs: the counts stay what the window shows until the next read.
TEST_F(FollowedViews, FollowingDoesNotGoOnWithAStoppedReadOrARefusedChoice) {
  const struct {
    const char* what;
    bool stop;  // else the next choice of files is refused
  } cases[] = {{"stopped", true}, {"refused", false}};
  for (const auto& c : cases) {
    log = folder.Write("big_rt.log", NumberedMarkerLines(400000));
    OpenLogs({log});
    Follow();
    int32_t count = 0;
    if (c.stop) {
      bool stopped = false;
      const auto connection =
          QObject::connect(Find<QLineEdit>("Text2"), &QLineEdit::textChanged, [&](const QString&) {
            if (document->Reading() && !stopped) {
              stopped = true;
              Find<QAction>("MnuStopReading")->trigger();
            }
          });
      Find<QAction>("MnuReload")->trigger();
      document->WaitUntilRead();
      QObject::disconnect(connection);
      count = store->Count(LogKind::Realtime);
      ASSERT_LT(count, 400000) << c.what;
    } else {
      prompts.choices.push_back({FileChoice::Outcome::TooMany, {}});
      Find<QAction>("MnuOpenLogFile")->trigger();
    }
    std::ofstream(log, std::ios::app) << "400001,f,t,QUOLAR-1,4,9\n";
    document->LookForAppended();
    QTest::qWait(200);  // the watch looks every 10 ms meanwhile
    document->WaitUntilRead();
    EXPECT_EQ(store->Count(LogKind::Realtime), count) << c.what;
    if (c.stop) {
      EXPECT_TRUE(StatusLine().startsWith("Reading stopped")) << c.what;
    }
    Find<QAction>("MnuFollowLogs")->trigger();  // off again
  }
}
