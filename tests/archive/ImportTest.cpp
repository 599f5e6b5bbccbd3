// Importing logs: again, grown, killed half-way, read while importing, and hostile files.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>

#include "ArchiveFixture.h"
#include "PipesAndDevices.h"
#include "StationSetsWriter.h"

namespace {

using archive::ImportSummary;
using telemetry::LogKind;

std::vector<std::string> WriteTwoStations(const TempFolder& folder, int sets, long lines) {
  samplegen::StationSetsOptions options;
  options.folder = folder.PathOf("logs");
  options.sets = sets;
  options.frameLines = lines;
  return samplegen::WriteStationSets(options);
}

TEST_P(ArchiveTest, ImportingTheSameFilesAgainAddsNothing) {
  const std::vector<std::string> logs = WriteTwoStations(folder, 4, 2400);
  int64_t markerLines = 0;
  for (const std::string& log : logs) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      markerLines += line.find("QUOLAR-1") != std::string::npos;
  }
  auto archive = Open();
  const ImportSummary first = Import(*archive, {folder.PathOf("logs")});
  EXPECT_EQ(first.files, 12);
  EXPECT_EQ(first.framesNew + first.framesDuplicate, markerLines);
  EXPECT_EQ(first.framesNew, archive->Totals().frames);
  // A fifth of the frames heard twice: a sixth of the lines are duplicates.
  EXPECT_NEAR(static_cast<double>(first.framesDuplicate) / static_cast<double>(markerLines),
              1.0 / 6, 0.01);
  EXPECT_EQ(first.EntriesNew(LogKind::Wod),
            2 * 144);  // both stations wrote the same entries of a day
  EXPECT_EQ(first.stations, (std::vector<std::string>{"east", "west"}));
  EXPECT_TRUE(first.skipped.empty());
  const std::vector<std::string> before = ArchiveContents(*archive);

  const ImportSummary again = Import(*archive, {folder.PathOf("logs")});
  EXPECT_EQ(again.files, 12);
  EXPECT_EQ(again.framesNew, 0);
  EXPECT_EQ(again.framesDuplicate, 0);
  EXPECT_EQ(again.EntriesNew(LogKind::Wod) + again.EntriesNew(LogKind::Hrd), 0);
  EXPECT_EQ(ArchiveContents(*archive), before);

  // Under another station name nothing is read again either: the files are known.
  archive::ImportOptions named;
  named.station = "elsewhere";
  EXPECT_EQ(Import(*archive, {folder.PathOf("logs")}, named).framesNew, 0);
}

TEST_P(ArchiveTest, AGrownLogIsReadFromWhereItsLastImportStopped) {
  const std::vector<TestFrame> frames = {{0, "A1"}, {10, "A2"}, {20, "A3"}, {30, "A4"}};
  const std::string whole = RealtimeLog(frames);
  const std::string head = RealtimeLog({frames[0], frames[1]});
  // The log as the receiving program leaves it mid-line: two frames and half of the third.
  const std::string cut = whole.substr(0, head.size() + 40);
  const std::string log = WriteIn(folder, "east", "pass_rt.log", cut);
  WriteIn(folder, "east", "pass_wo.log", TimeAt(0) + ",1,2\r\n");

  auto grown = Open("grown.sqlite");
  EXPECT_EQ(Import(*grown, {folder.Path()}).framesNew, 2);
  {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << whole.substr(cut.size());
    out << TimeAt(0) + ",1,2\r\n";  // a WOD line appended to the real-time log is no frame
  }
  std::ofstream(folder.PathOf("east/pass_wo.log"), std::ios::binary | std::ios::app)
      << TimeAt(60) << ",3,4\r\n";
  const ImportSummary second = Import(*grown, {folder.Path()});
  EXPECT_EQ(second.framesNew, 2);
  EXPECT_EQ(second.EntriesNew(LogKind::Wod), 1);

  auto clean = Open("clean.sqlite");
  Import(*clean, {folder.Path()});
  EXPECT_EQ(ArchiveContents(*grown), ArchiveContents(*clean));
}

TEST_P(ArchiveTest, AReplacedLogIsReadAgainAndItsFramesKeptOnce) {
  const std::string log = WriteIn(folder, "east", "pass_rt.log", RealtimeLog({{0, "A1"}}));
  auto archive = Open();
  Import(*archive, {folder.Path()});
  // Written anew under the same name (another file): its first frame is known, the second new.
  WriteIn(folder, "east", "new.tmp", RealtimeLog({{0, "A1"}, {10, "A2"}}));
  std::filesystem::rename(folder.PathOf("east/new.tmp"), log);
  const ImportSummary again = Import(*archive, {folder.Path()});
  EXPECT_EQ(again.framesNew, 1);
  EXPECT_EQ(again.framesDuplicate, 1);
  EXPECT_EQ(archive->Totals().frames, 2);
}

// Changes a log once the import has finished the log before it: by then the import has read
// the first lines of this one ahead.
class ChangeAfter : public archive::ImportListener {
 public:
  ChangeAfter(std::string finished, std::function<void()> change)
      : finished_(std::move(finished)), change_(std::move(change)) {}
  void FileFinished(const std::string& path, const archive::FileCounts&) override {
    if (path == finished_) change_();
  }

 private:
  std::string finished_;
  std::function<void()> change_;
};

TEST_P(ArchiveTest, ALogChangedAfterItWasReadAheadIsTakenAsItIsAtItsTurn) {
  const std::string whole = RealtimeLog({{0, "B1"}, {10, "B2"}, {20, "B3"}});
  const std::string cut = whole.substr(0, RealtimeLog({{0, "B1"}}).size() + 30);  // mid-line
  // The log before it long enough that its import outlasts reading the changed log ahead.
  std::vector<TestFrame> before;
  for (int i = 0; i < 3000; ++i) before.push_back({i - 4000.0, "A" + std::to_string(i)});
  struct Case {
    const char* name;
    std::function<void(const std::string& log)> change;
    int64_t frames;
  };
  const Case cases[] = {
      {"grown",
       [&](const std::string& log) {
         std::ofstream(log, std::ios::binary | std::ios::app) << whole.substr(cut.size());
       },
       3003},
      {"replaced",
       [&](const std::string& log) {
         const std::string written =
             WriteIn(folder, "replaced", "new.tmp", RealtimeLog({{0, "B1"}, {30, "B9"}}));
         std::filesystem::rename(written, log);
       },
       3002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first = WriteIn(folder, c.name, "a_rt.log", RealtimeLog(before));
    const std::string second = WriteIn(folder, c.name, "b_rt.log", cut);
    auto changed = Open(std::string(c.name) + ".sqlite");
    ChangeAfter listener(first, [&] { c.change(second); });
    changed->Import({folder.PathOf(c.name)}, {}, listener);
    auto clean = Open(std::string(c.name) + "-clean.sqlite");
    Import(*clean, {folder.PathOf(c.name)});
    EXPECT_EQ(ArchiveContents(*changed), ArchiveContents(*clean));
    EXPECT_EQ(changed->Totals().frames, c.frames);
  }
}

// Kills its own process in the middle of a chosen file's transaction: at a line it reads, or
// (line 0) once everything of the file is written, just before its commit.
class KillAt : public archive::ImportListener {
 public:
  KillAt(size_t file, uint64_t line) : file_(file), line_(line) {}
  void FileStarted(const std::string&, size_t index, size_t) override { index_ = index; }
  void LineRead(uint64_t lineNumber) override {
    if (index_ == file_ && lineNumber == line_) kill(getpid(), SIGKILL);
  }
  void FileWritten() override {
    if (index_ == file_ && line_ == 0) kill(getpid(), SIGKILL);
  }

 private:
  size_t file_;
  uint64_t line_;
  size_t index_ = 0;
};

TEST_P(ArchiveTest, AnImportKilledHalfWayEndsLikeOneThatWasNot) {
  WriteTwoStations(folder, 4, 4800);
  // In the first log, a later one and a WOD log, at a line read or once the file is written
  // whole but not committed.
  const std::pair<size_t, uint64_t> kills[] = {{1, 100}, {7, 100}, {8, 100}, {1, 0}, {7, 0}};
  for (const auto& point : kills) {
    const auto& [killedIn, line] = point;
    SCOPED_TRACE(std::to_string(killedIn) + " at line " + std::to_string(line));
    const std::string name =
        "killed" + std::to_string(killedIn) + "-" + std::to_string(line) + ".sqlite";
    const std::string target = Target(name);
    const pid_t child = fork();
    if (child == 0) {
      KillAt killer(killedIn, line);
      archive::Archive::Open(target, archive::IfMissing::Make)
          ->Import({folder.PathOf("logs")}, {}, killer);
      _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (killedIn == 1) {
      // Nothing of a file is kept before its commit, however far it was written.
      const archive::ArchiveTotals totals = Open(name)->Totals();
      EXPECT_EQ(totals.frames + totals.sightings + totals.wodEntries + totals.hrdEntries, 0);
    }

    auto killed = Open(name);  // opens, with every file finished before the kill
    Import(*killed, {folder.PathOf("logs")});
    auto clean = Open("clean.sqlite");
    if (&point == &kills[0]) Import(*clean, {folder.PathOf("logs")});
    EXPECT_EQ(ArchiveContents(*killed), ArchiveContents(*clean));
  }
}

// Two stations import at once, each its own logs and some of the other's: they end with the
// archive one import of all the logs gives. Both start on a new archive, so both make its tables.
TEST_P(ArchiveTest, TwoImportersAtOnceEndLikeOneImportOfAllTheLogs) {
  const std::vector<std::string> logs = WriteTwoStations(folder, 4, 4800);
  std::vector<std::string> first;
  std::vector<std::string> second;
  for (const std::string& log : logs) {
    const bool east = log.find("/east/") != std::string::npos;
    const bool early =
        log.find("day001") != std::string::npos || log.find("day002") != std::string::npos;
    if (east || early) first.push_back(log);
    if (!east || early) second.push_back(log);
  }
  const std::string shared = Target("shared.sqlite");
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (const std::vector<std::string>* own : {&first, &second}) {
    const pid_t child = fork();
    if (child == 0) {
      close(start[1]);
      char go = 0;
      int code = 2;
      if (read(start[0], &go, 1) == 1) {
        try {
          QuietImport quiet;
          archive::Archive::Open(shared, archive::IfMissing::Make)->ImportLogs(*own, {}, quiet);
          code = 0;
        } catch (const std::exception& error) {
          std::fprintf(stderr, "importer: %s\n", error.what());
          code = 1;
        }
      }
      _exit(code);
    }
    children.push_back(child);
  }
  close(start[0]);
  ASSERT_EQ(write(start[1], "gg", 2), 2);  // both at once
  close(start[1]);
  for (const pid_t child : children) {
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  auto together = Open("shared.sqlite");
  auto alone = Open("alone.sqlite");
  QuietImport quiet;
  alone->ImportLogs(logs, {}, quiet);
  EXPECT_EQ(ArchiveContents(*together), ArchiveContents(*alone));
  EXPECT_EQ(together->Passes(), alone->Passes());
}

// An importer stopped inside its file (killed later, or SIGSTOP) holds the turn: the next one
// waits up to its limit, then says who holds it.
TEST_P(ArchiveTest, AnImporterWaitsForTheTurnUpToItsLimitAndSaysWhoHoldsIt) {
  WriteIn(folder, "east", "pass_rt.log", RealtimeLog({{0, "A1"}}));
  auto archive = Open();
  const std::string target = Target();
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    close(held[0]);
    auto database = archive::OpenDatabase(target);
    database->BeginWrite();
    std::string said = "0";
    const std::string_view turn = database->SqlDialect().writerTurn;
    if (!turn.empty()) {
      database->Execute(turn);
      auto session = database->Prepare("SELECT pg_backend_pid()");
      session->Step();
      said = std::to_string(session->Integer(0));
    }
    if (write(held[1], said.data(), said.size()) < 0) _exit(1);
    close(held[1]);
    pause();
    _exit(0);
  }
  close(held[1]);
  char said[32] = {};
  ASSERT_GT(read(held[0], said, sizeof said - 1), 0);
  close(held[0]);
  archive::ImportOptions options;
  options.turnWait = std::chrono::seconds(1);
  try {
    Import(*archive, {folder.Path()}, options);
    ADD_FAILURE() << "imported while another importer held the turn";
  } catch (const archive::DatabaseError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("waited 1 s for the archive's turn"), std::string::npos) << message;
    const std::string process = backend == Backend::Sqlite
                                    ? "(process " + std::to_string(holder) + ")"
                                    : "server process " + std::string(said);
    EXPECT_NE(message.find(process), std::string::npos) << message;
  }
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(Import(*archive, {folder.Path()}, options).framesNew, 1);
}

// Looks at the archive through a second connection while the import is inside a file.
class LookInside : public archive::ImportListener {
 public:
  explicit LookInside(archive::Archive& reader) : reader_(reader) {}
  void FileStarted(const std::string&, size_t index, size_t) override {
    index_ = index;
    if (index == 4) framesBeforeSecondLog = reader_.Totals().frames;
  }
  void LineRead(uint64_t lineNumber) override {
    if (index_ == 4 && lineNumber == 9000) framesInsideSecondLog = reader_.Totals().frames;
  }
  int64_t framesBeforeSecondLog = -1;
  int64_t framesInsideSecondLog = -1;

 private:
  archive::Archive& reader_;
  size_t index_ = 0;
};

TEST_P(ArchiveTest, AReaderSeesWholeFilesOnly) {
  WriteTwoStations(folder, 2, 20000);  // 10,000 lines a log: the import writes some mid-file
  auto writer = Open();
  auto reader = Open();
  LookInside look(*reader);
  writer->Import({folder.PathOf("logs")}, {}, look);
  EXPECT_GT(look.framesBeforeSecondLog, 0);
  EXPECT_EQ(look.framesInsideSecondLog, look.framesBeforeSecondLog);
  EXPECT_EQ(reader->Totals().frames, writer->Totals().frames);
}

TEST_P(ArchiveTest, HostileFilesAreListedOrReadAsFarAsTheyGo) {
  const Pipe pipe(folder, "pipe_rt.log");
  std::filesystem::create_directory(folder.PathOf("folder_rt.log"));
  std::filesystem::create_symlink(DevicePath(), folder.PathOf("device_rt.log"));
  // Binary junk with a marker in every third line, a NUL or two, no payloads and no times.
  std::mt19937 random(11);
  std::string junk = "header\r\n";
  int markers = 0;
  for (int i = 0; i < 600; ++i) {
    std::string line;
    for (int j = 0; j < 50; ++j) {
      char c = static_cast<char>(random() % 256);
      line += c == '\r' || c == '\n' ? ' ' : c;
    }
    if (i % 3 == 0) {
      line.insert(20, "QUOLAR-1");
      ++markers;
    }
    junk += line + "\r\n";
  }
  folder.Write("junk_rt.log", junk);
  const std::string huge = "656E2D474220" + std::string(1 << 20, 'A');
  folder.Write("huge_rt.log", RealtimeLog({{0, huge}, {5, huge}}));
  folder.Write("huge_wo.log", std::string(1 << 20, ',') + "\r\n" + TimeAt(0) + ",1\r\n");

  auto archive = Open();
  const ImportSummary summary = Import(*archive, {folder.Path(), folder.PathOf("nowhere")});
  std::map<std::string, std::string> skipped;
  for (const auto& s : summary.skipped) skipped[s.file.substr(folder.Path().size())] = s.reason;
  const std::map<std::string, std::string> expected = {
      {"/nowhere", "missing"},
      {"/pipe_rt.log", "not a regular file"},
      {"/folder_rt.log", "not a regular file"},
      {"/device_rt.log", "not a regular file"},
      {"/junk_wo.log", "missing"},
      {"/junk_hr.log", "missing"},
      {"/huge_hr.log", "missing"},
  };
  EXPECT_EQ(skipped, expected);
  EXPECT_EQ(summary.files, 3);
  EXPECT_EQ(summary.framesNew, markers + 1);  // the two huge frames 5 s apart are one
  EXPECT_EQ(summary.EntriesNew(LogKind::Wod), 2);
  const std::vector<std::string> lines = archive->FrameLines(kNoon - 1, kNoon + 10);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], MarkerLine({{0, "0"}, {2, TimeAt(0)}, {68, huge}}));
}

}  // namespace

namespace {

class StopAfterFirstFile : public archive::ImportListener {
 public:
  void FileFinished(const std::string&, const archive::FileCounts&) override { finished = true; }
  bool StopRequested() override { return finished; }
  bool finished = false;
};

TEST_P(ArchiveTest, AStoppedImportKeepsTheFilesItFinishedUnderTheStationNamed) {
  WriteIn(folder, "east", "a_rt.log", RealtimeLog({{0, "A1"}, {10, "A2"}}));
  WriteIn(folder, "east", "b_rt.log", RealtimeLog({{20, "B1"}}));
  auto archive = Open();
  StopAfterFirstFile stop;
  archive::ImportOptions options;
  options.station = "Hill";
  const archive::ImportSummary summary = archive->Import({folder.Path()}, options, stop);
  EXPECT_EQ(summary.files, 1);
  EXPECT_EQ(summary.framesNew, 2);
  EXPECT_EQ(summary.stations, std::vector<std::string>{"Hill"});
  ASSERT_EQ(archive->Passes().size(), 1u);
  EXPECT_EQ(archive->Passes()[0].stations, std::vector<std::string>{"Hill"});
  // The next import takes the rest.
  EXPECT_EQ(Import(*archive, {folder.Path()}, options).framesNew, 1);
}

}  // namespace
