// A live archive as a team runs it: two stations' watchers import what their receiving programs
// write, a follower prints each change. Timed: from the write of a frame at a station to the
// follower's line that counts it. Counted: the share of a core each process takes while idle.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "archive/Database.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A child process of the viewer whose standard output is read a line at a time.
class Viewer {
 public:
  explicit Viewer(const std::vector<std::string>& arguments) {
    int out[2];
    int in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Standard input stays open while the process runs: a follower ends when it ends.
      ::dup2(in[0], STDIN_FILENO);
      ::close(in[1]);
      ::dup2(out[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDERR_FILENO);
      ::close(out[0]);
      std::vector<char*> argv{const_cast<char*>(QUOLAR_VIEWER)};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(QUOLAR_VIEWER, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(in[0]);
    out_ = out[0];
    in_ = in[1];
  }
  ~Viewer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (in_ >= 0) ::close(in_);
  }
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // The next line, or nothing once the time is up.
  std::optional<std::string> Line(std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    for (;;) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd readable{out_, POLLIN, 0};
      if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) <= 0) return std::nullopt;
      char bytes[4096];
      const ssize_t got = ::read(out_, bytes, sizeof bytes);
      if (got <= 0) return std::nullopt;
      buffer_.append(bytes, static_cast<size_t>(got));
    }
  }

  // CPU seconds the process has taken.
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t after = text.rfind(')');
    if (after == std::string::npos) return 0;
    std::istringstream fields(text.substr(after + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
  std::string buffer_;
};

std::string FrameLine(int n) {
  // A marker line of 69 columns, 12 s apart, each with a payload of its own.
  const long seconds = 12L * n;
  char time[32];
  std::snprintf(time, sizeof time, "2017-03-02 %02ld:%02ld:%02ld", 12 + seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  std::string line = "0,435.0," + std::string(time) + ",QUOLAR-1,4";
  for (int c = 5; c < 68; ++c) line += "," + std::to_string(c);
  char payload[16];
  std::snprintf(payload, sizeof payload, ",%08X\r\n", n);
  return line + payload;
}

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

int64_t FramesIn(const std::string& line) {
  const size_t at = line.find("\"frames\": ");
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + 10));
}

void LiveArchive(benchmark::State& state, bool postgres) {
  std::string archive;
  const fs::path folder = fs::temp_directory_path() / ("quolar-live-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  if (postgres) {
    const char* server = std::getenv("QUOLAR_BENCH_POSTGRES");
    if (server == nullptr) return state.SkipWithError("QUOLAR_BENCH_POSTGRES is not set");
    archive::OpenPostgresDatabase(server)->Execute(
        "DROP SCHEMA IF EXISTS quolar_live CASCADE; CREATE SCHEMA quolar_live");
    archive = std::string(server) + " options='-csearch_path=quolar_live'";
  } else {
    archive = (folder / "archive.sqlite").string();
  }
  const std::vector<std::string> logs = {(folder / "east" / "day1_rt.log").string(),
                                         (folder / "west" / "day1_rt.log").string()};
  int written = 0;
  for (const std::string& log : logs) {
    fs::create_directories(fs::path(log).parent_path());
    Append(log, "DecodeErrorCount,DecodeFrequency,UTCTime\r\n" + FrameLine(++written));
  }
  {
    std::vector<std::unique_ptr<Viewer>> watchers;
    for (const std::string& log : logs) {
      const std::string station = fs::path(log).parent_path().string();
      watchers.push_back(std::make_unique<Viewer>(
          std::vector<std::string>{"--import", station, "--watch", "--archive", archive}));
      if (!watchers.back()->Line(std::chrono::seconds(60))) {
        return state.SkipWithError("a watcher did not import its first frame");
      }
    }
    Viewer follower({"--follow", "--archive", archive});
    std::optional<std::string> line = follower.Line(std::chrono::seconds(30));
    if (!line || FramesIn(*line) != written)
      return state.SkipWithError("the follower did not start");

    for (auto _ : state) {
      const std::string& log = logs[static_cast<size_t>(written % 2)];
      const auto start = Clock::now();
      Append(log, FrameLine(++written));
      while ((line = follower.Line(std::chrono::seconds(10))) && FramesIn(*line) != written) {
      }
      if (!line) return state.SkipWithError("the follower missed a frame");
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
      // Frames come seconds apart at a station.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // Idle: what each process takes of a core over 10 s without a write.
    std::vector<double> before;
    for (const auto& watcher : watchers) before.push_back(watcher->CpuSeconds());
    const double followerBefore = follower.CpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    double busiestWatcher = 0;
    for (size_t i = 0; i < watchers.size(); ++i) {
      busiestWatcher = std::max(busiestWatcher, watchers[i]->CpuSeconds() - before[i]);
    }
    state.counters["idle_watcher_%core"] = busiestWatcher * 10;
    state.counters["idle_follower_%core"] = (follower.CpuSeconds() - followerBefore) * 10;
  }
  fs::remove_all(folder);
}

BENCHMARK_CAPTURE(LiveArchive, Sqlite, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(LiveArchive, Postgres, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

}  // namespace
