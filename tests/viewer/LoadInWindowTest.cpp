/*
 * Drives the main window through whole log reads and checks what it shows during a read, after it
 * ends and after it is stopped, closed or refused. Each test writes logs into its own temporary
 * folder. The real-time log names its WOD and HRD siblings by sharing a stem with the endings _rt,
 * _wo and _hr. OpenLogs reads them through the fixture's document and store. Callbacks on the
 * navigator's text, which changes while a read runs, and single-shot timers let a test act inside
 * a running read. Message boxes go to a scripted prompt object, so their texts, titles and the
 * window state at the moment each is shown can be checked.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "ChartProbe.h"
#include "LogLines.h"
#include "PixelProbe.h"
#include "TempFolder.h"
#include "WindowFixture.h"

class LoadInWindow : public WindowFixture {
 protected:
  // Each test gets a fresh folder, so files written by one test are never seen by another.
  TempFolder folder;
};

TEST_F(LoadInWindow, NavigatorCountsUpAndFieldFiveIsSelectedAtTheEnd) {
  const std::string log = folder.Write(
      "pass_rt.log",
      CrLfLines({kHeaderLine, MarkerLine({{5, "11"}, {2, "2017-03-02 12:00:01"}}),
                 MarkerLine({{5, "12"}}), MarkerLine({{5, "13"}, {2, "2017-03-02 12:00:03"}})}));
  // Writing both sibling logs means no "not found" message is expected.
  folder.Write("pass_wo.log", "T1,1\r\n");
  folder.Write("pass_hr.log", "H1,1\r\nH2,2\r\n");
  QStringList navigatorTexts;
  // Every text the navigator takes is recorded, including those shown while the log is still being
  // read.
  QObject::connect(Find<QLineEdit>("Text2"), &QLineEdit::textChanged,
                   [&navigatorTexts](const QString& text) { navigatorTexts << text; });

  OpenLogs({log});
  // The count goes up while the log is read, at most once a screen frame, to the last record.
  ASSERT_FALSE(navigatorTexts.isEmpty());
  for (int i = 1; i < navigatorTexts.size(); ++i) {
    // mid(5) drops the "#1 / " prefix and keeps the total, so each update must show more records
    // than the one before.
    EXPECT_LT(navigatorTexts[i - 1].mid(5).toInt(), navigatorTexts[i].mid(5).toInt());
  }
  EXPECT_EQ(navigatorTexts.back(), "#1 / 3");
  EXPECT_EQ(NavigatorText(), "#1 / 3");
  EXPECT_EQ(Navigator()->maximum(), 3);
  EXPECT_EQ(FrameCaption(), "PanelVoltX (mV)");
  EXPECT_TRUE(Selector(5)->isChecked());
  EXPECT_EQ(Background(5), QColor(255, 255, 192));
  // After the read the navigator stands at record 1, whose PanelVoltX is 11.
  EXPECT_EQ(ValueBox(5)->text(), "11");  // the record at the navigator position
  EXPECT_EQ(RecordTime(), "2017-03-02 12:00:01 UTC");
  EXPECT_EQ(StatusLine().toStdString(), log);
  EXPECT_EQ(Find<QLabel>("Label4")->text().toStdString(),
            "1 WOD records in " + folder.PathOf("pass_wo.log") + " found");
  EXPECT_EQ(Find<QLabel>("Label5")->text().toStdString(),
            "2 HRD records in " + folder.PathOf("pass_hr.log") + " found");
  EXPECT_EQ(DrawnValues(Chart()), (std::vector<double>{11, 12, 13}));
  EXPECT_TRUE(prompts.messages.empty());
  // The HRD sibling is read last, so its path is the one left as the current log.
  EXPECT_EQ(store->State().CurrentLogPath, folder.PathOf("pass_hr.log"));
  EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
}

TEST_F(LoadInWindow, MessageSlotsShowLanguageDirectionAndDebugGrey) {
  // Field 4 chooses which message box receives the text in field 68: the values 18, 17 and 20 go
  // to Text3_18, Text3_17 and Text3_20.
  const std::string log =
      folder.Write("msg_rt.log", CrLfLines({kHeaderLine,
                                            MarkerLine({{4, "18"},
                                                        {68,
                                                         "61722D534120"
                                                         "C7E1"}}),
                                            MarkerLine({{4, "17"},
                                                        {68,
                                                         "656E2D474220"
                                                         "48690D"}}),
                                            MarkerLine({{4, "20"}, {68, "FF00"}})}));
  OpenLogs({log});
  auto* arabic = Find<QTextEdit>("Text3_18");
  EXPECT_EQ(arabic->toPlainText(), QString::fromUtf8("ال"));
  EXPECT_EQ(arabic->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
  // The charset property is 178 for the right-to-left text and 0 for the left-to-right one.
  EXPECT_EQ(arabic->property("charset").toInt(), 178);
  auto* english = Find<QTextEdit>("Text3_17");
  EXPECT_EQ(english->toPlainText(), QString::fromUtf8("Hi\u240D"));  // a CR shown as its sign
  EXPECT_EQ(english->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
  EXPECT_EQ(english->property("charset").toInt(), 0);
  auto* debug = Find<QTextEdit>("Text3_20");
  EXPECT_EQ(debug->toPlainText(), "debug fitter message ...");
  const QImage grey = Picture(debug);  // light grey text, nothing darker
  // Ink appears when darker than 200 but not when darker than 150, so the debug text is drawn
  // light grey.
  EXPECT_FALSE(InkBounds(grey, {}, 200).isEmpty());
  EXPECT_TRUE(InkBounds(grey, {}, 150).isEmpty());
  // the siblings are missing: one message each, with the title "Confirm"
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[0].text, "no Quolar-1 WOD telemetry found");
  EXPECT_EQ(prompts.messages[1].text, "no Quolar-1 HRD telemetry found");
  EXPECT_EQ(prompts.messages[0].title, "Confirm");
  EXPECT_EQ(prompts.messages[0].icon, viewer::MessageIcon::Information);
}

TEST_F(LoadInWindow, ALogWithoutTelemetryShowsItsMessageOnce) {
  const std::string log = folder.Write("none_rt.log", "header only\r\n");
  // A header-only log gives one box for the missing frames before the two for the missing
  // siblings, and the navigator shows 0 records.
  OpenLogs({log});
  EXPECT_EQ(prompts.Texts(),
            (QStringList{"no Quolar-1 telemetry found", "no Quolar-1 WOD telemetry found",
                         "no Quolar-1 HRD telemetry found"}));
  EXPECT_EQ(NavigatorText(), "#1 / 0");
}

TEST_F(LoadInWindow, SelectionsDuringALoadSeeTheRecordsSoFar) {
  std::string text = std::string(kHeaderLine) + "\r\n";
  // 100000 records, with field 6 counting from 0, make a read long enough to act inside it.
  for (int i = 0; i < 100000; ++i) text += MarkerLine({{6, std::to_string(i)}}) + "\r\n";
  const std::string log = folder.Write("long_rt.log", text);
  int clicks = 0;
  int drawnDuringLoad = 0;
  bool openEnabledDuringLoad = true;
  // The navigator text changes while the read runs, so this handler runs inside the read. The
  // clicks guard makes it act only once.
  QObject::connect(Find<QLineEdit>("Text2"), &QLineEdit::textChanged, [&](const QString&) {
    if (document->Reading() && clicks == 0) {
      ++clicks;
      openEnabledDuringLoad = Find<QAction>("MnuOpenLogFile")->isEnabled();
      Selector(6)->click();  // handled while the log is read
      // Rows drawn at this moment are the records stored so far, so the count must lie strictly
      // between 0 and the full 100000.
      drawnDuringLoad = DrawnRows(Chart());
    }
  });
  OpenLogs({log});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(openEnabledDuringLoad);
  EXPECT_GT(drawnDuringLoad, 0);  // the records stored so far
  EXPECT_LT(drawnDuringLoad, 100000);
  EXPECT_TRUE(Find<QAction>("MnuOpenLogFile")->isEnabled());
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 100000);
  // Whatever was selected during the read, its end still selects field 5 and sets the caption to
  // match.
  EXPECT_TRUE(Selector(5)->isChecked());  // the load selected field 5 at its end
  EXPECT_EQ(FrameCaption(), "PanelVoltX (mV)");
}

namespace {

// Each line after the header carries its own number first, so field 0 of record n reads n. Lines
// end in a bare LF, unlike the CR LF logs above.
std::string ManyMarkerLines(int count) {
  std::string log = "header\n";
  for (int i = 1; i <= count; ++i) log += std::to_string(i) + ",f,t,QUOLAR-1,4\n";
  return log;
}

}  // namespace

TEST_F(LoadInWindow, EveryStoredRecordOfAHugeLogIsReachable) {
  OpenLogs({folder.Write("many_rt.log", ManyMarkerLines(200000))});
  auto* navigator = Navigator();
  // The navigator stops at the 50000 records the table holds, while its text still counts all
  // 200000 read.
  EXPECT_EQ(navigator->maximum(), 50000);
  navigator->setValue(50000);
  EXPECT_EQ(NavigatorText(), "#50000 / 200000");
  // The last stored slot holds record 50000, so the table keeps the first records and drops the
  // rest.
  EXPECT_EQ(ValueBox(0)->text(), "50000");
  EXPECT_EQ(DrawnRows(Chart()), 50000);
}

TEST_F(LoadInWindow, ExitDuringALoadStopsItAndEndsTheEventLoopCleanly) {
  const std::string log = folder.Write("exit_rt.log", ManyMarkerLines(400000));
  bool loadReturned = false;
  bool openRefused = false;
  // Starting the read from a timer runs it inside QApplication::exec, so the second timer fires
  // while the read is still going.
  QTimer::singleShot(0, window.get(), [&] {
    OpenLogs({log});
    loadReturned = true;
  });
  QTimer::singleShot(5, window.get(), [&] {
    // inside the running load: a second Open is refused, then the user chooses Exit
    openRefused = !Find<QAction>("MnuOpenLogFile")->isEnabled();
    // Open is triggered while disabled, so nothing must happen before Exit is chosen.
    Find<QAction>("MnuOpenLogFile")->trigger();
    Find<QAction>("MenuFileExit")->trigger();
  });
  window->show();
  // exec returning 0 shows the event loop ended normally after Exit, and loadReturned shows the
  // read call came back to its caller.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(loadReturned);
  EXPECT_TRUE(openRefused);
  EXPECT_LT(store->State().Count(telemetry::LogKind::Realtime), 400000);  // the load stopped early
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(prompts.messages.empty());  // no message boxes after Exit
  // No wait cursor is left behind after the read ends through Exit.
  EXPECT_FALSE(QApplication::overrideCursor());
}

// Esc (File, Stop Reading) ends a read: what was read stays whole, and the window says so.
TEST_F(LoadInWindow, StopReadingLeavesTheRecordsReadSoFar) {
  const std::string log = folder.Write("stop_rt.log", ManyMarkerLines(400000));
  window->show();
  // The stop may come before or after the table is full: the stop is said first either way.
  QTimer::singleShot(5, window.get(), [&] { Find<QAction>("MnuStopReading")->trigger(); });
  OpenLogs({log});
  const int count = store->Count(telemetry::LogKind::Realtime);
  EXPECT_GT(count, 0);
  EXPECT_LT(count, 400000);
  // At most 50000 records are stored, and the last stored slot holds the record of that number, so
  // the stop leaves no partly stored record.
  EXPECT_EQ(store->StoredCount(telemetry::LogKind::Realtime), std::min(count, 50000));
  EXPECT_EQ(store->Realtime(std::min(count, 50000)).Field(0),
            std::to_string(std::min(count, 50000)));
  EXPECT_TRUE(StatusLine().startsWith("Reading stopped: " + QString::number(count) + " frames"))
      << StatusLine().toStdString();
  EXPECT_TRUE(Find<QAction>("MnuOpenLogFile")->isEnabled());
  EXPECT_FALSE(Find<QAction>("MnuStopReading")->isEnabled());
  EXPECT_TRUE(prompts.messages.empty());  // no sibling messages after a stop
}

// A stop inside the first file of a new set shows that set as a read's end does: the navigator
// counts the records stored, the field panel and the chart are the new set's, and the WOD and
// HRD pages say nothing of the set before.
TEST_F(LoadInWindow, AStopInsideTheFirstFileShowsTheNewSetAsAReadsEndDoes) {
  // A capacity of 1000000 lets every record read be stored, so the stored count must equal the
  // count read.
  document->SetCapacity(1000000);
  std::string old = std::string(kHeaderLine) + "\r\n";
  for (int r = 1; r <= 9; ++r) old += MarkerLine({{5, std::to_string(r)}}) + "\r\n";
  folder.Write("old_wo.log", "T1,1\r\n");
  folder.Write("old_hr.log", "H1,1\r\n");
  // A nine-record set, with field 6 then selected, is what the stopped read must replace on
  // screen.
  OpenLogs({folder.Write("old_rt.log", old)});
  Selector(6)->click();
  ASSERT_EQ(NavigatorText(), "#1 / 9");
  ASSERT_FALSE(Find<QLabel>("Label4")->text().isEmpty());

  bool stopped = false;
  // The stop is triggered at the first navigator change of the new read, which falls inside
  // a_rt.log, so b_rt.log is never reached.
  QObject::connect(Find<QLineEdit>("Text2"), &QLineEdit::textChanged, [&](const QString&) {
    if (document->Reading() && !stopped) {
      stopped = true;
      Find<QAction>("MnuStopReading")->trigger();
    }
  });
  OpenLogs({folder.Write("a_rt.log", NumberedMarkerLines(400000)),
            folder.Write("b_rt.log", NumberedMarkerLines(10))});
  const int count = store->Count(telemetry::LogKind::Realtime);
  ASSERT_GT(count, 0);
  ASSERT_LT(count, 400000);
  EXPECT_EQ(store->StoredCount(telemetry::LogKind::Realtime), count);
  EXPECT_TRUE(StatusLine().startsWith(QString("Reading stopped: %1 frames").arg(count)))
      << StatusLine().toStdString();
  EXPECT_EQ(NavigatorText(), QString("#1 / %1").arg(count));
  EXPECT_EQ(Navigator()->maximum(), count);
  EXPECT_TRUE(Selector(5)->isChecked());
  // Record 1 of this set shows field 5 as 1001, and the chart ends at 1000 plus the count, so
  // field 5 of record r reads 1000 + r.
  EXPECT_EQ(ValueBox(5)->text(), "1001");
  const std::vector<double> drawn = DrawnValues(Chart());
  ASSERT_EQ(drawn.size(), static_cast<size_t>(count));
  EXPECT_EQ(drawn.front(), 1001);
  EXPECT_EQ(drawn.back(), 1000 + count);
  // The new set has no siblings, so the WOD and HRD labels are cleared rather than left showing
  // the old set's.
  EXPECT_EQ(Find<QLabel>("Label4")->text(), "");
  EXPECT_EQ(Find<QLabel>("Label5")->text(), "");
}

// A "no telemetry" box stands over the set being read, never over the set before it: the
// navigator counts the new records, and the field panel and the chart show them.
TEST_F(LoadInWindow, TheNoTelemetryBoxesStandOverTheNewSet) {
  const struct {
    const char* what;
    std::vector<int> values;  // PanelVoltX of the new set's records
    bool wod;
    QStringList boxes;
  } cases[] = {
      {"no frame and no sibling",
       {},
       false,
       {"no Quolar-1 telemetry found", "no Quolar-1 WOD telemetry found",
        "no Quolar-1 HRD telemetry found"}},
      {"three frames and no HRD log", {21, 22, 23}, true, {"no Quolar-1 HRD telemetry found"}},
  };
  std::string old = std::string(kHeaderLine) + "\r\n";
  for (int r = 1; r <= 9; ++r) old += MarkerLine({{5, std::to_string(r)}}) + "\r\n";
  folder.Write("old_wo.log", "T1,1\r\n");
  folder.Write("old_hr.log", "H1,1\r\n");
  const std::string oldLog = folder.Write("old_rt.log", old);
  int set = 0;
  for (const auto& c : cases) {
    // Each case starts from the nine-record old set with field 6 selected, so any box shown too
    // early would still see it.
    OpenLogs({oldLog});
    Selector(6)->click();
    ASSERT_EQ(NavigatorText(), "#1 / 9");
    prompts.messages.clear();
    std::string text = std::string(kHeaderLine) + "\r\n";
    for (int value : c.values) text += MarkerLine({{5, std::to_string(value)}}) + "\r\n";
    const std::string name = "new" + std::to_string(++set);
    if (c.wod) folder.Write(name + "_wo.log", "T1,1\r\n");
    const std::string log = folder.Write(name + "_rt.log", text);

    const QString navigator = QString("#1 / %1").arg(c.values.size());
    const std::vector<double> values(c.values.begin(), c.values.end());
    const QString shown = c.values.empty() ? QString() : QString::number(c.values.front());
    // whenShown runs as each box is shown, so these checks see the window at that moment, not
    // after the read. The streamed text names the case and the box.
    prompts.whenShown = [&](const ScriptedPrompts::Message& box) {
      EXPECT_EQ(NavigatorText(), navigator) << c.what << ": " << box.text.toStdString();
      EXPECT_TRUE(Selector(5)->isChecked()) << c.what << ": " << box.text.toStdString();
      EXPECT_EQ(ValueBox(5)->text(), shown) << c.what << ": " << box.text.toStdString();
      EXPECT_EQ(DrawnValues(Chart()), values) << c.what << ": " << box.text.toStdString();
    };
    OpenLogs({log});
    // Clearing the callback keeps it from outliving the case variables it refers to.
    prompts.whenShown = nullptr;
    EXPECT_EQ(prompts.Texts(), c.boxes) << c.what;
  }
}

// A stop ends that read only: the next Reload or Open reads the whole set.
TEST_F(LoadInWindow, AfterAStopTheNextReloadOrOpenReadsTheWholeSet) {
  const std::string log = folder.Write("again_rt.log", NumberedMarkerLines(400000));
  bool stopNext = false;
  QObject::connect(Find<QLineEdit>("Text2"), &QLineEdit::textChanged, [&](const QString&) {
    // stopNext is cleared before the trigger, so only the first read of each round is stopped and
    // the following Reload or Open runs to its end.
    if (document->Reading() && stopNext) {
      stopNext = false;
      Find<QAction>("MnuStopReading")->trigger();
    }
  });
  const struct {
    const char* what;
    std::function<void()> read;
  } reads[] = {
      {"Reload", [&] { Find<QAction>("MnuReload")->trigger(); }},
      {"Open", [&] { window->OpenChosenFiles({log}); }},
  };
  for (const auto& next : reads) {
    stopNext = true;
    OpenLogs({log});
    ASSERT_LT(store->Count(telemetry::LogKind::Realtime), 400000) << next.what;
    next.read();
    // The read that Reload or Open starts must end before the count is checked.
    document->WaitUntilRead();
    EXPECT_EQ(store->Count(telemetry::LogKind::Realtime), 400000) << next.what;
    EXPECT_EQ(NavigatorText(), "#1 / 400000") << next.what;
  }
}

TEST_F(LoadInWindow, ClosingTheWindowDuringALoadStopsIt) {
  const std::string log = folder.Write("close_rt.log", ManyMarkerLines(400000));
  window->show();
  // Selecting field 7 and moving the navigator while the read runs must still work before the
  // close ends the read.
  QTimer::singleShot(5, window.get(), [&] {
    Selector(7)->click();  // fields and the navigator still work during the load
    Navigator()->setValue(1);
    window->close();
  });
  OpenLogs({log});
  EXPECT_LT(store->State().Count(telemetry::LogKind::Realtime), 400000);
  EXPECT_FALSE(window->isVisible());
  // The Open action is enabled again once the stopped read ends.
  EXPECT_TRUE(Find<QAction>("MnuOpenLogFile")->isEnabled());
}

TEST_F(LoadInWindow, AFullTableIsToldFirstAndTheLastLogsPathEndsTheStatusLine) {
  // Two logs of two records each make 4 frames against a capacity of 3, so one frame is read but
  // not stored.
  document->SetCapacity(3);
  std::vector<std::string> logs;
  for (const char* name : {"a", "b"}) {
    folder.Write(std::string(name) + "_wo.log", "T1,1\r\n");
    folder.Write(std::string(name) + "_hr.log", "H1,1\r\n");
    logs.push_back(folder.Write(std::string(name) + "_rt.log",
                                CrLfLines({kHeaderLine, MarkerLine(), MarkerLine()})));
  }
  OpenLogs(logs);
  // Shortened in its middle where it is too long: its start and its end are what is shown.
  EXPECT_TRUE(StatusLine().startsWith("4 frames, 3 shown: raise RECORDS in conf.ini"))
      << StatusLine().toStdString();
  EXPECT_TRUE(StatusLine().endsWith("b_rt.log")) << StatusLine().toStdString();
  // WholeStatus holds the unshortened text, joining the message and the path with "; ".
  EXPECT_EQ(WholeStatus().toStdString(),
            "4 frames, 3 shown: raise RECORDS in conf.ini; " + logs.back());
}
