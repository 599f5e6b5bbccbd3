// The archive in the main window: its Passes window, opening a pass as the set.
#include <qcustomplot.h>
#include <unistd.h>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <filesystem>

#include "LogLines.h"
#include "PassLines.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "archive/Archive.h"
#include "document/ArchiveTarget.h"
#include "telemetry/UtcTime.h"
#include "viewer/ArchiveActions.h"
#include "viewer/ImportDialog.h"
#include "viewer/PassesWindow.h"
#include "viewer/chartwindow/ChartLayout.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace {

constexpr double kNoon = 1488456000;  // 2017-03-02 12:00:00 UTC
constexpr double kDay = 86400;

class ArchiveWindow : public WindowFixture {
 protected:
  TempFolder folder;

  // Hill hears passes on days 0, 1 and 3; vale hears day 1's pass too (the same frames) and
  // one of its own on day 2.
  void SetUp() override {
    for (const char* station : {"hill", "vale"}) {
      std::filesystem::create_directories(folder.PathOf(station));
    }
    folder.Write("hill/n_rt.log", std::string(kHeaderLine) + "\r\n" +
                                      PassLines(kNoon, 30, 10, 7000, "n") +
                                      PassLines(kNoon + kDay, 40, 10, 7100, "n") +
                                      PassLines(kNoon + 3 * kDay, 20, 10, 7300, "n"));
    folder.Write("hill/n_wo.log", telemetry::PlainUtcTime(kNoon + 60) + ",5,6\r\n" +
                                      telemetry::PlainUtcTime(kNoon + kDay) + ",7,8\r\n");
    folder.Write("vale/s_rt.log", std::string(kHeaderLine) + "\r\n" +
                                      PassLines(kNoon + kDay, 40, 10, 7100, "s") +
                                      PassLines(kNoon + 2 * kDay, 25, 10, 7200, "s"));
    {
      auto archive =
          archive::Archive::OpenSqlite(folder.PathOf("archive.sqlite"), archive::IfMissing::Make);
      archive::ImportListener quiet;
      archive->Import({folder.Path()}, {}, quiet);
    }
    ASSERT_TRUE(window->Archive().UseArchive(
        QString::fromStdString(folder.PathOf("archive.sqlite")), false));
    passes = window->Archive().ShowPasses();
    ASSERT_NE(passes, nullptr);
    passes->WaitUntilListed();
  }

  QTableView* Table() const { return passes->findChild<QTableView*>("PassesTable"); }
  QStringList Column(int column) const {
    QStringList texts;
    for (int row = 0; row < Table()->model()->rowCount(); ++row) {
      texts << Table()->model()->index(row, column).data().toString();
    }
    return texts;
  }

  viewer::PassesWindow* passes = nullptr;
};

TEST_F(ArchiveWindow, ThePassesListShowsEachPassOnceWithItsFiguresAndFilters) {
  EXPECT_EQ(Column(0), (QStringList{"2017-03-02T12:00:00Z", "2017-03-03T12:00:00Z",
                                    "2017-03-04T12:00:00Z", "2017-03-05T12:00:00Z"}));
  EXPECT_EQ(Column(1), (QStringList{"0:04:50", "0:06:30", "0:04:00", "0:03:10"}));
  EXPECT_EQ(Column(2), (QStringList{"30", "40", "25", "20"}));  // day 1's frames once
  EXPECT_EQ(Column(3), (QStringList{"hill", "hill, vale", "vale", "hill"}));
  // BattVolt0's least and greatest value over each pass.
  EXPECT_EQ(Column(4), (QStringList{"7000", "7100", "7200", "7300"}));
  EXPECT_EQ(Column(5), (QStringList{"7029", "7139", "7224", "7319"}));

  passes->SetFilter(std::nullopt, std::nullopt, "vale");
  EXPECT_EQ(Column(0), (QStringList{"2017-03-03T12:00:00Z", "2017-03-04T12:00:00Z"}));
  passes->SetFilter(QDate(2017, 3, 3), QDate(2017, 3, 4), "");
  EXPECT_EQ(Column(2), (QStringList{"40", "25"}));
  passes->SetFilter(QDate(2017, 3, 4), std::nullopt, "hill");
  EXPECT_EQ(Column(0), QStringList{"2017-03-05T12:00:00Z"});
  EXPECT_EQ(passes->findChild<QLabel*>("PassesCount")->text(), "1 of 4 passes");

  passes->SetFilter(std::nullopt, std::nullopt, "");
  passes->SetField("PanelVoltX");  // column 5: "c5" everywhere, read as 0
  passes->WaitUntilListed();
  EXPECT_EQ(Column(4), (QStringList{"0", "0", "0", "0"}));
}

// A station imports while the list is open: the list follows, and what was selected stays so.
TEST_F(ArchiveWindow, AnImportAtAStationShowsInTheOpenListAndTheSelectionStays) {
  Table()->selectRow(1);
  folder.Write("vale/t_rt.log",
               std::string(kHeaderLine) + "\r\n" + PassLines(kNoon + 5 * kDay, 15, 10, 7500, "t"));
  {
    auto station = archive::Archive::OpenSqlite(folder.PathOf("archive.sqlite"));
    archive::ImportListener quiet;
    station->Import({folder.PathOf("vale")}, {}, quiet);
  }
  ASSERT_TRUE(QTest::qWaitFor([this] { return Table()->model()->rowCount() == 5; }, 5000));
  passes->WaitUntilListed();
  EXPECT_EQ(Column(0).back(), "2017-03-07T12:00:00Z");
  EXPECT_EQ(Column(2).back(), "15");
  ASSERT_EQ(passes->Selected().size(), 1u);
  EXPECT_EQ(passes->Selected().front().start, kNoon + kDay);
}

TEST_F(ArchiveWindow, ADoubleClickOpensThePassAsTheSetAndTheStatusLineNamesIt) {
  const QRect second = Table()->visualRect(Table()->model()->index(1, 0));
  // A double-click is a press, a release, then the double-click on the same row.
  QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  // Day 1's pass: its 40 frames once, in time order, and the WOD entry of its time.
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return store->StoredCount(telemetry::LogKind::Realtime) == 40; }, 10000));
  EXPECT_EQ(store->Realtime(1).Field(8), "7100");
  EXPECT_EQ(store->Realtime(40).Field(8), "7139");
  ASSERT_EQ(store->StoredCount(telemetry::LogKind::Wod), 1);
  EXPECT_EQ(store->TimeLabel(telemetry::LogKind::Wod, 1), telemetry::PlainUtcTime(kNoon + kDay));
  EXPECT_EQ(store->StoredCount(telemetry::LogKind::Hrd), 0);
  EXPECT_TRUE(StatusLine().contains("2017-03-03T12:00:00Z")) << StatusLine().toStdString();
  // The main window works on it as on a read set: the navigator goes over its 40 frames, the
  // value boxes show the first.
  EXPECT_EQ(NavigatorText(), "#1 / 40");
  EXPECT_EQ(ValueBox(8)->text(), "7100");
}

TEST_F(ArchiveWindow, AReloadReadsThePassAgainAndFollowLogsWaitsForLogFiles) {
  window->Archive().OpenPass(passes->Shown()[1]);
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return store->StoredCount(telemetry::LogKind::Realtime) == 40; }, 10000));
  QAction* follow = window->findChild<QAction*>("MnuFollowLogs");
  EXPECT_FALSE(follow->isEnabled());
  EXPECT_TRUE(follow->toolTip().contains("archive")) << follow->toolTip().toStdString();

  window->findChild<QAction*>("MnuReload")->trigger();
  QTest::qWait(200);
  ASSERT_TRUE(QTest::qWaitFor([this] { return NavigatorText() == "#1 / 40"; }, 10000))
      << NavigatorText().toStdString();
  EXPECT_EQ(store->Realtime(40).Field(8), "7139");
  EXPECT_TRUE(StatusLine().contains("2017-03-03T12:00:00Z")) << StatusLine().toStdString();

  // Log files opened afterwards can be followed again.
  const std::string log = folder.Write(
      "plain_rt.log", std::string(kHeaderLine) + "\r\n" + PassLines(kNoon, 3, 10, 7000));
  window->OpenChosenFiles({log});
  document->WaitUntilRead();
  EXPECT_TRUE(follow->isEnabled());
  EXPECT_FALSE(window->Archive().ShownPass().has_value());
}

TEST_F(ArchiveWindow, AnImportRunsBesideTheWindowAndEndsWithItsSummary) {
  std::filesystem::create_directories(folder.PathOf("new/deep"));
  folder.Write("new/deep/e_rt.log",
               std::string(kHeaderLine) + "\r\n" + PassLines(kNoon + 4 * kDay, 12, 10, 7400, "e") +
                   PassLines(kNoon + kDay, 3, 10, 7100, "e"));  // three frames heard before
  folder.Write("new/deep/e_hr.log", telemetry::PlainUtcTime(kNoon + 4 * kDay) + ",1\r\n");
  prompts.folders = {QString::fromStdString(folder.PathOf("new"))};
  prompts.text = " east ";
  window->findChild<QAction*>("MnuImportLogs")->trigger();
  auto* dialog = window->findChild<viewer::ImportDialog*>("ImportDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->Finished(); }, 20000));
  // Files done of files found: the real-time log and its two siblings.
  auto* progress = dialog->findChild<QProgressBar*>("ImportProgress");
  EXPECT_EQ(progress->maximum(), 3);
  EXPECT_EQ(progress->value(), 3);
  EXPECT_EQ(dialog->Summary(),
            "2 files read: 12 frames new, 3 already in the archive.\n"
            "WOD records: 0 new, HRD records: 1 new.\n"
            "Stations: east.\n"
            "1 file skipped:\n  " +
                QString::fromStdString(folder.PathOf("new/deep/e_wo.log")) + ": missing");
  // The Passes window shows the new pass.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Column(0).size() == 5; }, 10000));
  EXPECT_EQ(Column(3).last(), "east");
}

TEST_F(ArchiveWindow, AfterAStopTheProgressAndTheSummaryCountTheSameFiles) {
  // Three sets of three logs; the first real-time log long enough to be stopped in.
  std::filesystem::create_directories(folder.PathOf("many"));
  for (int set = 0; set < 3; ++set) {
    const std::string name = "many/p" + std::to_string(set);
    const int frames = set == 0 ? 40000 : 10;
    folder.Write(name + "_rt.log", std::string(kHeaderLine) + "\r\n" +
                                       PassLines(kNoon + (5 + set) * kDay, frames, 1, 100));
    folder.Write(name + "_wo.log", telemetry::PlainUtcTime(kNoon + (5 + set) * kDay) + ",1\r\n");
    folder.Write(name + "_hr.log", telemetry::PlainUtcTime(kNoon + (5 + set) * kDay) + ",1\r\n");
  }
  viewer::ImportDialog dialog(QString::fromStdString(folder.PathOf("archive.sqlite")),
                              {QString::fromStdString(folder.PathOf("many"))}, {});
  auto* file = dialog.findChild<QLabel*>("ImportFile");
  dialog.Start();
  ASSERT_TRUE(QTest::qWaitFor([file] { return file->text().startsWith("Reading"); }, 20000));
  dialog.Stop();
  ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.Finished(); }, 20000));
  auto* progress = dialog.findChild<QProgressBar*>("ImportProgress");
  ASSERT_EQ(progress->maximum(), 9);
  const int done = progress->value();
  EXPECT_GE(done, 1);
  EXPECT_LT(done, 9);
  // Every log was there: the files done are the files read.
  EXPECT_TRUE(dialog.Summary().startsWith(QString("Stopped after %1 of 9 files.\n%1 file%2 read: ")
                                              .arg(done)
                                              .arg(done == 1 ? "" : "s")))
      << dialog.Summary().toStdString() << "\nbar: " << done;
}

TEST_F(ArchiveWindow, AFailedImportSaysWhyInOneLineAndHowToGoOn) {
  // No server listens in this folder: libpq explains over several indented lines.
  const std::string target = "host=" + folder.PathOf("nowhere") + " dbname=quolar";
  viewer::ImportDialog dialog(QString::fromStdString(target),
                              {QString::fromStdString(folder.Path())}, {});
  dialog.Start();
  ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.Finished(); }, 20000));
  const QStringList lines = dialog.Summary().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].contains(QString::fromStdString(folder.PathOf("nowhere"))))
      << lines[0].toStdString();
  for (const QString& line : lines) {
    EXPECT_FALSE(line.startsWith(' ') || line.startsWith('\t')) << line.toStdString();
    EXPECT_FALSE(line.contains("Is the server running")) << line.toStdString();
  }
  EXPECT_TRUE(lines.last().contains("import the folders again")) << lines.last().toStdString();
}

TEST_F(ArchiveWindow, AServerConnectionWithAPasswordIsRefusedAndTheArchiveStays) {
  const QString before = window->Archive().Target();
  prompts.text = "postgresql://station:secret@db.example.org/quolar";
  window->findChild<QAction*>("MnuArchiveServer")->trigger();
  EXPECT_EQ(window->Archive().Target(), before);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains("password"))
      << prompts.messages[0].text.toStdString();
  EXPECT_FALSE(prompts.messages[0].text.contains("secret"));
}

TEST_F(ArchiveWindow, AConnectionThatMayOnlyReadOffersNoImportAndSaysWhy) {
  const char* server = std::getenv("QUOLAR_TEST_POSTGRES");
  if (server != nullptr && std::string(server) == "off") GTEST_SKIP() << "PostgreSQL is off";
  ASSERT_NE(server, nullptr) << "run the tests through scripts/with-postgres.sh";
  const std::string schema = "w" + std::to_string(getpid());
  const auto admin = archive::OpenDatabase(server);
  admin->Execute("CREATE SCHEMA " + schema);
  const std::string target = std::string(server) + " options='-csearch_path=" + schema;
  archive::Archive::Open(target + "'");  // the owner makes the tables
  EXPECT_TRUE(window->Archive().UseArchive(
      QString::fromStdString(target + " -cdefault_transaction_read_only=on'"), false));
  QAction* import = window->findChild<QAction*>("MnuImportLogs");
  EXPECT_TRUE(QTest::qWaitFor([import] { return !import->isEnabled(); }, 10000));
  EXPECT_TRUE(import->toolTip().contains("may only read")) << import->toolTip().toStdString();
  // Its passes are still listed.
  viewer::PassesWindow* listed = window->Archive().ShowPasses();
  ASSERT_NE(listed, nullptr);
  listed->WaitUntilListed();
  EXPECT_TRUE(listed->Read());
  window->Archive().UseArchive(QString::fromStdString(folder.PathOf("archive.sqlite")), false);
  admin->Execute("DROP SCHEMA " + schema + " CASCADE");
}

// A server that cannot be reached for a while: the Passes window says so instead of listing
// nothing, the chart window says it once however often the view moves, and both come back by
// themselves once the archive can be read again.
TEST_F(ArchiveWindow, AnArchiveThatCannotBeReadIsSaidOnceAndReadAgainWhenItCanBe) {
  const char* server = std::getenv("QUOLAR_TEST_POSTGRES");
  if (server != nullptr && std::string(server) == "off") GTEST_SKIP() << "PostgreSQL is off";
  ASSERT_NE(server, nullptr) << "run the tests through scripts/with-postgres.sh";
  const std::string database = "lost" + std::to_string(getpid());
  const auto admin = archive::OpenDatabase(server);
  admin->Execute("CREATE DATABASE " + database);
  std::string target = server;
  target.replace(target.find("dbname=postgres"), std::string("dbname=postgres").size(),
                 "dbname=" + database);
  {
    auto archive = archive::Archive::Open(target);
    archive::ImportListener quiet;
    archive->Import({folder.Path()}, {}, quiet);
  }
  ASSERT_TRUE(window->Archive().UseArchive(QString::fromStdString(target), false));
  viewer::PassesWindow* list = window->Archive().ShowPasses();
  list->WaitUntilListed();
  ASSERT_EQ(list->Shown().size(), 4u);
  viewer::ChartWindow& charts = window->ShowChartWindow();
  charts.ShowArchive(QString::fromStdString(target));
  charts.ApplyLayout(viewer::LayoutFromFieldList("BattVolt0"));
  charts.WaitUntilDrawn();
  prompts.messages.clear();

  const auto lose = [&](bool lost) {
    admin->Execute("ALTER DATABASE " + database + " ALLOW_CONNECTIONS " +
                   (lost ? "false" : "true"));
    if (lost) {
      admin->Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                     database + "'");
    }
  };
  lose(true);
  list->Reload();
  ASSERT_TRUE(QTest::qWaitFor(
      [list] { return list->findChild<QLabel*>("PassesFailure")->isVisible(); }, 10000));
  EXPECT_FALSE(list->findChild<QTableView*>("PassesTable")->isVisible());
  auto* keys =
      charts.findChild<QCustomPlot*>("ChartStack")->axisRects().front()->axis(QCPAxis::atBottom);
  for (int zoom = 1; zoom <= 3; ++zoom) {
    keys->setRange(kNoon + 60 * zoom, kNoon + kDay * zoom);
    QTest::qWait(250);
    charts.WaitUntilDrawn();
  }
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains("could not be read"))
      << prompts.messages[0].text.toStdString();

  lose(false);
  keys->setRange(kNoon, kNoon + 3 * kDay);
  QTest::qWait(250);
  charts.WaitUntilDrawn();
  ASSERT_TRUE(QTest::qWaitFor(
      [list] { return list->findChild<QTableView*>("PassesTable")->isVisible(); }, 10000));
  list->WaitUntilListed();
  EXPECT_EQ(list->Shown().size(), 4u);
  EXPECT_EQ(prompts.messages.size(), 1u);

  window->Archive().UseArchive(QString::fromStdString(folder.PathOf("archive.sqlite")), false);
  charts.ShowArchive({});
  admin->Execute("DROP DATABASE " + database + " WITH (FORCE)");
}

// A window without an archive yet: nothing is made until the user imports or asks for one.
class NoArchiveYet : public WindowFixture {
 protected:
  TempFolder folder;
  QString Path(const char* name) const { return QString::fromStdString(folder.PathOf(name)); }
  void Trigger(const char* action) { window->findChild<QAction*>(action)->trigger(); }
  QString LastMessage() const {
    return prompts.messages.empty() ? QString() : prompts.messages.back().text;
  }
};

TEST_F(NoArchiveYet, LookingMakesNothingAndTheMenuOpensOrMakesAnArchiveFile) {
  const QString standard = document::DefaultArchiveTarget();
  std::filesystem::remove(standard.toStdString());
  ASSERT_EQ(window->Archive().Target(), standard);
  emit window->findChild<QMenu*>("MnuFile")->aboutToShow();
  EXPECT_TRUE(window->findChild<QAction*>("MnuImportLogs")->isEnabled());
  Trigger("MnuPasses");
  EXPECT_TRUE(LastMessage().contains("There is no archive at")) << LastMessage().toStdString();
  EXPECT_FALSE(QFileInfo::exists(standard));

  // Open Archive File opens only what is an archive, and changes nothing it refuses.
  prompts.openPath = Path("missing.sqlite");
  Trigger("MnuOpenArchive");
  EXPECT_TRUE(LastMessage().contains("no archive at")) << LastMessage().toStdString();
  EXPECT_FALSE(QFileInfo::exists(prompts.openPath));
  folder.Write("text.sqlite", "a text\n");
  prompts.openPath = Path("text.sqlite");
  Trigger("MnuOpenArchive");
  EXPECT_TRUE(LastMessage().contains("cannot be opened")) << LastMessage().toStdString();
  EXPECT_EQ(QFileInfo(prompts.openPath).size(), 7);
  EXPECT_EQ(window->Archive().Target(), standard);

  // New Archive File makes one, and never replaces a file.
  prompts.savePath = Path("made");
  Trigger("MnuNewArchive");
  EXPECT_EQ(window->Archive().Target(), Path("made.sqlite"));
  EXPECT_TRUE(QFileInfo::exists(Path("made.sqlite")));
  prompts.savePath = Path("text.sqlite");
  Trigger("MnuNewArchive");
  EXPECT_TRUE(LastMessage().contains("exists already")) << LastMessage().toStdString();
  EXPECT_EQ(QFileInfo(Path("text.sqlite")).size(), 7);
  EXPECT_EQ(window->Archive().Target(), Path("made.sqlite"));
  prompts.openPath = Path("made.sqlite");
  Trigger("MnuOpenArchive");
  EXPECT_EQ(window->Archive().Target(), Path("made.sqlite"));
  EXPECT_FALSE(QFileInfo::exists(standard));
}

}  // namespace
