#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LogLines.h"
#include "TempFolder.h"
#include "archive/Database.h"

// A frame's line as the receiving program writes it.
inline std::string Frame(const std::string& time, const std::string& payload) {
  return MarkerLine({{2, time}, {68, payload}}) + "\r\n";
}

// A station's watcher (quolar-viewer --import FOLDER --watch) and a follower as a team runs
// them, on a file or on a schema of the test command's PostgreSQL server, and a clean import of
// the same files to compare with.
class WatchFixture : public ::testing::TestWithParam<bool> {
 public:
  static std::string Text(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
  }

 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    if (GetParam()) {
      const char* server = std::getenv("QUOLAR_TEST_POSTGRES");
      if (server != nullptr && std::string_view(server) == "off") GTEST_SKIP();
      ASSERT_TRUE(server != nullptr && *server != '\0') << "run through scripts/with-postgres.sh";
      server_ = server;
    }
  }

  // The archive called name: a file in the test's folder, or a schema of its own.
  std::string Archive(const std::string& name) {
    if (!GetParam()) return folder.PathOf(name + ".sqlite");
    archive::OpenPostgresDatabase(server_)->Execute("DROP SCHEMA IF EXISTS " + name +
                                                    " CASCADE; CREATE SCHEMA " + name);
    return server_ + " options='-csearch_path=" + name + "'";
  }

  void StartWatch(const std::string& logs, const std::string& archive) {
    watcher.start(QUOLAR_VIEWER, {"--import", QString::fromStdString(logs), "--watch", "--archive",
                                  QString::fromStdString(archive)});
    ASSERT_TRUE(watcher.waitForStarted());
  }

  // The process's next line on standard output (the watcher's by default), or "{}" when none
  // comes in time; keys sorted.
  std::string NextLine(int milliseconds = 5000) { return NextLine(watcher, milliseconds); }
  static std::string NextLine(QProcess& process, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!process.canReadLine()) {
      if (deadline.hasExpired() || !process.waitForReadyRead(deadline.remainingTime())) {
        return "{}";
      }
    }
    return Text(QJsonDocument::fromJson(process.readLine()).object());
  }
  // What a reading command prints of an archive.
  static QByteArray Output(const QStringList& arguments) {
    QProcess process;
    process.start(QUOLAR_VIEWER, arguments);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
  }
  static QByteArray PassesOf(const std::string& archive) {
    return Output({"--passes", "--archive", QString::fromStdString(archive)});
  }
  static QByteArray TotalsOf(const std::string& archive) {
    return Output({"--follow", "--archive", QString::fromStdString(archive)});
  }

  void Append(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
  }

  TempFolder folder;
  QProcess watcher;
  std::string server_;
};
