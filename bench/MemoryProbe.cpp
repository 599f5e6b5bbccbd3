// Prints the resident memory of the viewer with empty tables and a window, and after the
// 50,000 x 3 benchmark set is loaded, beside the size of the set's files. With --million, the
// memory a headless read of the 1,000,000 x 3 set adds with RECORDS=1000000 instead.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "BenchData.h"
#include "telemetry/LogSet.h"
#include "viewer/LogDocument.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--million") return ProbeMillion();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string log = bench::BenchLog();  // written before we measure
  QApplication application(argc, argv);
  viewer::ConfigureApplication();
  viewer::LogDocument document;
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
