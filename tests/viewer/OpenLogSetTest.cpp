#include <QAction>

#include "LogLines.h"
#include "TempFolder.h"
#include "WindowFixture.h"

using viewer::FileChoice;

class OpenLogSetTest : public WindowFixture {
 protected:
  TempFolder folder;
  std::string WriteSet(const char* name, int records) {
    std::string text = std::string(kHeaderLine) + "\r\n";
    for (int i = 0; i < records; ++i) text += MarkerLine({{0, name}}) + "\r\n";
    const std::string log = folder.Write(std::string(name) + "_rt.log", text);
    folder.Write(std::string(name) + "_wo.log", "T,1\r\n");
    folder.Write(std::string(name) + "_hr.log", "T,1\r\n");
    return log;
  }
};

TEST_F(OpenLogSetTest, ChosenFilesAreReadInListOrderAndCancelReadsThemAgain) {
  const std::string b = WriteSet("b", 2);
  const std::string a = WriteSet("a", 3);
  prompts.choices.push_back({FileChoice::Outcome::Chosen, {b, a}});
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 5);
  EXPECT_EQ(store->Realtime(1).Field(0), "a");
  EXPECT_EQ(store->Realtime(4).Field(0), "b");
  EXPECT_EQ(store->State().CurrentLogPath, folder.PathOf("b_hr.log"));

  // more lines arrive; a cancelled dialog reads the same set again from scratch
  folder.Write("a_rt.log", CrLfLines({kHeaderLine, MarkerLine({{0, "a"}}), MarkerLine({{0, "a"}}),
                                      MarkerLine({{0, "a"}}), MarkerLine({{0, "a"}})}));
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 6);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(OpenLogSetTest, CancelBeforeAnySetOnlyResetsTheCounts) {
  telemetry::TelemetryStore tables;
  tables.State().Count(telemetry::LogKind::Realtime) = 9;
  tables.State().Count(telemetry::LogKind::Wod) = 9;
  ShowTables(std::move(tables));
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 0);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), 0);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(OpenLogSetTest, TooManyFilesAreRefusedAndNothingIsRead) {
  const std::string a = WriteSet("a", 3);
  prompts.choices.push_back({FileChoice::Outcome::Chosen, {a}});
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  prompts.choices.push_back({FileChoice::Outcome::TooMany, {}});
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(prompts.Texts(), QStringList{"Es wurden zu viele Dateien ausgewählt!"});
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 0);
  EXPECT_EQ(store->Realtime(1).Field(0), "a");  // the tables keep the earlier set
  Find<QAction>("MnuOpenLogFile")->trigger();   // a cancel reads the earlier set again
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 3);
}

TEST(DialogResult, TwoThousandFortyEightCharactersAtMost) {
  const QString folder = "/logs";
  QStringList fits{folder + "/" + QString(2040, 'a')};
  EXPECT_TRUE(viewer::FitsDialogResult(fits));
  QStringList many;
  for (int i = 0; i < 200; ++i) many << QString("/logs/pass%1_rt.log").arg(i, 3, 10, QChar('0'));
  EXPECT_FALSE(viewer::FitsDialogResult(many));  // 200 names of 14 characters
  EXPECT_TRUE(viewer::FitsDialogResult(many.mid(0, 100)));
}
