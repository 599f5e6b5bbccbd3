// quolar-viewer --follow driven as a script would: frames appended in pieces come out as one
// line each, and the line printed when standard input ends equals a fresh --dump-json.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <filesystem>
#include <fstream>

#include "LogLines.h"
#include "TempFolder.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

void Append(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The next line the process prints, or an empty object when none comes within the time.
QJsonObject NextLine(QProcess& process, int milliseconds = 10000) {
  const QDeadlineTimer deadline(milliseconds);
  while (!process.canReadLine()) {
    if (deadline.hasExpired() || !process.waitForReadyRead(deadline.remainingTime())) return {};
  }
  return QJsonDocument::fromJson(process.readLine()).object();
}

QJsonObject DumpJson(const QString& program, const std::string& log) {
  QProcess dump;
  dump.start(program, {"--dump-json", QString::fromStdString(log)});
  dump.waitForFinished(30000);
  return QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
}

class FollowMode : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    for (const char* name : {"pass_rt.log", "pass_wo.log", "pass_hr.log"}) {
      std::filesystem::copy_file(std::string(QUOLAR_SAMPLES) + "/" + name, folder.PathOf(name));
    }
  }
  TempFolder folder;
  const std::string log = folder.PathOf("pass_rt.log");
};

}  // namespace

TEST_F(FollowMode, PrintsEachFrameOnceWholeAndEndsWithTheDumpOfTheSet) {
  QProcess follow;
  follow.start(QUOLAR_VIEWER, {"--follow", QString::fromStdString(log)});
  const QJsonObject opened = NextLine(follow);
  ASSERT_EQ(opened["event"], "opened");
  EXPECT_EQ(opened["realtime_count"], 300);
  EXPECT_EQ(opened["wod_count"], 200);

  for (int k = 1; k <= 3; ++k) {
    const std::string frame =
        MarkerLine({{0, "f" + std::to_string(k)}, {2, "2017-03-02 13:00:0" + std::to_string(k)}}) +
        "\r\n";
    Append(log, frame.substr(0, frame.size() / 2));
    EXPECT_TRUE(NextLine(follow, 400).isEmpty()) << "half a frame shows nothing";
    Append(log, frame.substr(frame.size() / 2));
    const QJsonObject update = NextLine(follow);
    ASSERT_EQ(update["event"], "update") << k;
    EXPECT_EQ(update["realtime_count"], 300 + k);
    const QJsonArray records = update["realtime"].toArray();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]["slot"], 300 + k);
    EXPECT_EQ(records[0]["time_label"], QString("2017-03-02 13:00:0%1 UTC").arg(k));
    EXPECT_EQ(records[0]["fields"][0], QString("f%1").arg(k));
    EXPECT_EQ(records[0]["fields"].toArray().size(), 69);
    // The second half alone, unless both halves came before the process looked: never more.
    const qint64 read = update["bytes_read"].toInteger();
    const auto secondHalf = static_cast<qint64>(frame.size() - frame.size() / 2);
    EXPECT_TRUE(read == secondHalf || read == static_cast<qint64>(frame.size())) << read;
  }

  Append(folder.PathOf("pass_wo.log"), "2017-03-02 13:00:00,10500,1,2\r\n");
  Append(folder.PathOf("pass_hr.log"), "2017-03-02 13:00:00,20500,3\r\n");
  QJsonObject update;
  for (int lines = 0; lines < 2 && update["hrd_count"] != 241; ++lines) update = NextLine(follow);
  EXPECT_EQ(update["wod_count"], 201);
  EXPECT_EQ(update["hrd_count"], 241);

  follow.closeWriteChannel();
  const QJsonObject last = NextLine(follow);
  ASSERT_TRUE(follow.waitForFinished(10000));
  EXPECT_EQ(follow.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(follow.exitCode(), 0);
  EXPECT_EQ(last["realtime_count"], 303);
  EXPECT_EQ(last, DumpJson(QUOLAR_VIEWER, log));
}

TEST_F(FollowMode, AnUnfinishedLastLineIsTakenWhenInputEndsAsDumpJsonTakesIt) {
  QProcess follow;
  follow.start(QUOLAR_VIEWER, {"--follow", QString::fromStdString(log)});
  ASSERT_EQ(NextLine(follow)["event"], "opened");
  Append(log, MarkerLine({{0, "cut"}}).substr(0, 40));
  EXPECT_TRUE(NextLine(follow, 400).isEmpty());
  follow.closeWriteChannel();
  QJsonObject last;
  for (int lines = 0; lines < 2 && !last.contains("realtime_count"); ++lines) {
    last = NextLine(follow);
    if (last.value("event") == "update") last = {};
  }
  ASSERT_TRUE(follow.waitForFinished(10000));
  EXPECT_EQ(last, DumpJson(QUOLAR_VIEWER, log));
}

// Each update carries the channels' values of the records it brought: the delta of the first
// new record is taken from the last old one; the last line summarises them as --dump-json does.
TEST_F(FollowMode, UpdatesCarryTheNewRecordsChannelValues) {
  const std::string channels = folder.Write("channels.ini",
                                            "[Step]\nexpr = delta(PanelVoltX)\n[Twice]\nexpr = 2 * "
                                            "PanelVoltX\n[Hot]\nexpr = [WOD:Battery Temp] > 30\n");
  const QJsonObject before = DumpJson(QUOLAR_VIEWER, log);
  const double lastOld = before["realtime"][299]["fields"][5].toString().toDouble();
  QProcess follow;
  follow.start(QUOLAR_VIEWER, {"--follow", "--channels", QString::fromStdString(channels),
                               QString::fromStdString(log)});
  ASSERT_EQ(NextLine(follow)["event"], "opened");

  Append(log, MarkerLine({{2, "2017-03-02 13:00:01"}, {5, "9000"}}) + "\r\n" +
                  MarkerLine({{2, "2017-03-02 13:00:02"}, {5, "9500"}}) + "\r\n");
  QJsonObject update = NextLine(follow);
  if (update["realtime_count"] == 301) update = NextLine(follow);  // the two came apart
  ASSERT_EQ(update["realtime_count"], 302);
  const QJsonArray values = update["channels"].toArray();
  ASSERT_EQ(values.size(), 2) << "the WOD channel has no new record";
  const int first = values[0]["first_slot"].toInt();
  ASSERT_TRUE(first == 301 || first == 302);
  const QJsonArray steps = values[0]["values"].toArray();
  EXPECT_EQ(steps.last(), 500);
  if (first == 301) {
    EXPECT_EQ(steps.first(), 9000 - lastOld);
  }
  EXPECT_EQ(values[1]["name"], "Twice");
  EXPECT_EQ(values[1]["values"].toArray().last(), 19000);

  follow.closeWriteChannel();
  const QJsonObject last = NextLine(follow);
  ASSERT_TRUE(follow.waitForFinished(10000));
  const QJsonArray summaries = last["channels"].toArray();
  ASSERT_EQ(summaries.size(), 3);
  EXPECT_EQ(summaries[0]["last"], 500);
  EXPECT_EQ(summaries[1]["last"], 19000);
  EXPECT_EQ(summaries[2]["count"], 200);
}

// RECORDS in the conf.ini beside the program sizes the tables that --dump-json fills.
TEST(TableSize, RecordsInConfIniBesideTheProgram) {
  EnsureApplication();
  TempFolder folder;
  const std::string program = folder.PathOf("quolar-viewer");
  std::filesystem::copy_file(QUOLAR_VIEWER, program);
  std::string log = std::string(kHeaderLine) + "\r\n";
  for (int i = 1; i <= 8; ++i) log += MarkerLine({{0, std::to_string(i)}}) + "\r\n";
  const std::string path = folder.Write("many_rt.log", log);
  const struct {
    const char* confIni;
    int stored;
  } cases[] = {{"RECORDS=5\n", 5}, {"RECORDS=8\n", 8}, {"RECORDS=none\n", 8}, {"# none\n", 8}};
  for (const auto& c : cases) {
    folder.Write("conf.ini", c.confIni);
    const QJsonObject dump = DumpJson(QString::fromStdString(program), path);
    EXPECT_EQ(dump["realtime_count"], 8) << c.confIni;
    EXPECT_EQ(dump["realtime"].toArray().size(), c.stored) << c.confIni;
    EXPECT_EQ(dump["report"]["realtime"]["beyond_capacity"], 8 - c.stored) << c.confIni;
  }
}
