// Prints the resident memory of the viewer with empty tables and a window, and after the
// 50,000 x 3 benchmark set is loaded, beside the size of the set's files. With --million, the
// memory a headless read of the 1,000,000 x 3 set adds with RECORDS=1000000 instead. With
// --dump-json, the most a --dump-json of the 150,000 x 3 set holds against a read of it alone.
// With --channels, the most loading 10,000 channels (a chain, upside down, a cycle) holds before
// any log is read, and the chain's over a pass of 300 frames.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "BenchData.h"
#include "JsonDump.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"
#include "document/LogDocument.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogTypes.h"
#include "viewer/MainWindow.h"
#include "viewer/Prompts.h"
#include "viewer/Startup.h"

namespace {

double FileMegabytes(const std::string& log) {
  double files = 0;
  for (const std::string& path : {log, telemetry::WodPathFor(log), telemetry::HrdPathFor(log)}) {
    files += static_cast<double>(std::filesystem::file_size(path)) / 1048576.0;
  }
  return files;
}

int ProbeMillion() {
  const std::string log = bench::MillionLog();  // written before we measure
  const double before = bench::ResidentBytes() / 1048576.0;
  auto store = std::make_unique<telemetry::TelemetryStore>(bench::kMillion);
  telemetry::LoadListener quiet;
  telemetry::ReadLogSet({log}, *store, quiet);
  const double added = bench::ResidentBytes() / 1048576.0 - before;
  const double files = FileMegabytes(log);
  std::printf("%-36s %9.1f MB  <= 2 x %.1f MB of files (ratio %.2f) %s\n",
              "added by reading 1,000,000 x 3", added, files, added / files,
              added <= 2 * files ? "met" : "MISSED");
  return 0;
}

// The most resident memory a child process holds while it does the work: each run starts from
// the same process, so the two peaks compare.
template <typename Work>
double PeakMegabytesOf(Work work) {
  int pipe[2];
  if (::pipe(pipe) != 0) return 0;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    work();
    const long peak = bench::PeakResidentBytes();
    [[maybe_unused]] const auto written = ::write(pipe[1], &peak, sizeof peak);
    ::_exit(0);
  }
  ::close(pipe[1]);
  long peak = 0;
  if (child < 0 || ::read(pipe[0], &peak, sizeof peak) != sizeof peak) peak = 0;
  ::close(pipe[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return static_cast<double>(peak) / 1048576.0;
}

int ProbeDump() {
  const std::string log = bench::DumpLog();  // written before we measure
  const double read = PeakMegabytesOf([&log] {
    auto store = std::make_unique<telemetry::TelemetryStore>(bench::kDumpFrames);
    app::MessageCollector collector;
    store->State().ResetCounts();
    telemetry::ReadLogSet({log}, *store, collector);
  });
  const double dump = PeakMegabytesOf([&log] {
    QFile nowhere("/dev/null");
    nowhere.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    app::DumpLogSetAsJson({log}, bench::kDumpFrames, {}, nowhere);
  });
  std::printf("%-36s %9.1f MB\n", "peak, reading 150,000 x 3", read);
  std::printf("%-36s %9.1f MB  <= 1.5 x the read (ratio %.2f) %s\n",
              "peak, --dump-json of 150,000 x 3", dump, dump / read,
              dump <= 1.5 * read ? "met" : "MISSED");
  return 0;
}

// What the program holds once a channels file is read and its values computed for the logs
// read before (none, or a pass).
void LoadChannels(const std::string& text, const std::string& log) {
  telemetry::TelemetryStore store;
  if (!log.empty()) {
    telemetry::LoadListener quiet;
    telemetry::ReadLogSet({log}, store, quiet);
  }
  const channels::ChannelsLoad load = bench::LoadChannelsText(text);
  channels::ChannelValues values(load.set);
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    values.Update(channels::StoreInputs(store), type.kind, 1, store.StoredCount(type.kind));
  }
}

int ProbeChannels() {
  constexpr int kChannels = 10000;
  const std::string chain = bench::ChannelChain(kChannels);
  const std::string upsideDown = bench::ChannelChainUpsideDown(kChannels);
  const std::string cycle = bench::ChannelCycle(kChannels);
  const double nothing = PeakMegabytesOf([] {});
  for (const auto& [what, text] : {std::pair{"peak, loading 10,000 chained channels", &chain},
                                   std::pair{"peak, loading the chain upside down", &upsideDown},
                                   std::pair{"peak, loading a 10,000-channel cycle", &cycle}}) {
    const double peak = PeakMegabytesOf([text] { LoadChannels(*text, {}); });
    std::printf("%-36s %9.1f MB  %.1f MB more than doing nothing, < 200 MB %s\n", what, peak,
                peak - nothing, peak < 200 ? "met" : "MISSED");
  }
  const std::string pass = bench::PassLog();  // written before we measure
  const double read = PeakMegabytesOf([&pass] { LoadChannels({}, pass); });
  const double computed = PeakMegabytesOf([&] { LoadChannels(chain, pass); });
  std::printf("%-36s %9.1f MB  %.1f MB more than reading the pass alone, < 200 MB %s\n",
              "peak, the chain over a 300-frame pass", computed, computed - read,
              computed < 200 ? "met" : "MISSED");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--million") return ProbeMillion();
  if (argc > 1 && std::string(argv[1]) == "--dump-json") return ProbeDump();
  if (argc > 1 && std::string(argv[1]) == "--channels") return ProbeChannels();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string log = bench::BenchLog();  // written before we measure
  QApplication application(argc, argv);
  viewer::ConfigureApplication();
  document::LogDocument document;
  viewer::ConsolePrompts prompts;
  viewer::MainWindow window(document, prompts);
  window.show();
  QApplication::processEvents();
  const double empty = bench::ResidentBytes() / 1048576.0;

  window.OpenChosenFiles({log});
  document.WaitUntilRead();
  QApplication::processEvents();
  const double loaded = bench::ResidentBytes() / 1048576.0;
  const double files = FileMegabytes(log);
  const double added = loaded - empty;
  std::printf("%-36s %9.1f MB  < 80 MB %s\n", "resident, empty tables and window", empty,
              empty < 80 ? "met" : "MISSED");
  std::printf("%-36s %9.1f MB\n", "resident, 50,000 x 3 set loaded", loaded);
  std::printf("%-36s %9.1f MB  <= 2 x %.1f MB of files (ratio %.2f) %s\n", "added by the load",
              added, files, added / files, added <= 2 * files ? "met" : "MISSED");
  return 0;
}
