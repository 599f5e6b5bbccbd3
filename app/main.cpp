/*
 * Entry point of the program: parses the command line, then chooses what to do by mode. Help and
 * version print text before any Qt application exists. Each headless mode (JSON dump, CSV, stats,
 * import, passes, follow archive, follow) builds only a QCoreApplication and returns its own
 * status. Screenshot and interactive runs build a QApplication and a MainWindow that reads
 * conf.ini, then the channels, then the limits. A screenshot shows one chosen window, waits until
 * it is ready and saves a PNG, while an interactive run hands opening logs and chart windows to
 * the event loop. This function itself returns 2 for a bad command line or unreadable channels.
 */
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "ArchiveMode.h"
#include "ChannelsJson.h"
#include "CommandLine.h"
#include "CsvExport.h"
#include "FollowMode.h"
#include "HeadlessConfiguration.h"
#include "JsonDump.h"
#include "StatsMode.h"
#include "archive/Archive.h"
#include "document/LogDocument.h"
#include "document/TextConversion.h"
#include "viewer/AboutWindow.h"
#include "viewer/ArchiveActions.h"
#include "viewer/MainWindow.h"
#include "viewer/PassesWindow.h"
#include "viewer/Prompts.h"
#include "viewer/SettingsFiles.h"
#include "viewer/Startup.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace {

std::vector<std::string> ToPaths(const QStringList& logs) {
  std::vector<std::string> paths;
  for (const QString& log : logs) paths.push_back(log.toStdString());
  return paths;
}

QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  // argv[0] is included, and each argument is decoded with the local 8-bit encoding.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// On success the written path goes to standard output, escaped; a failure is told on standard
// error.
bool SavePicture(const QPixmap& picture, const QString& path) {
  if (picture.save(path, "PNG")) {
    std::printf("%s\n", qUtf8Printable(document::Escaped(path)));
    return true;
  }
  std::fprintf(stderr, "quolar-viewer: cannot write %s\n", qUtf8Printable(document::Escaped(path)));
  return false;
}

// The picture of a window once its pending events are handled, as the exit code.
int SaveWindowPicture(QWidget& window, const QString& path) {
  // Handling pending events first lets layout and painting finish, so the grab shows the window as
  // it will look.
  QApplication::processEvents();
  return SavePicture(window.grab(), path) ? 0 : 1;
}

// conf.ini, then the channels and the limits (which may name channels): those named on the
// command line, or channels.ini and limits.ini beside the conf.ini in use when there are.
void ReadSettingsFiles(viewer::MainWindow& window, const app::Options& options) {
  const QString configuration =
      viewer::ReadConfiguration(window, QCoreApplication::applicationDirPath());
  const QString folder = QFileInfo(configuration).absolutePath();
  if (options.channelsPath.isEmpty()) {
    viewer::ReadChannels(window, folder + "/channels.ini", false);
  } else {
    viewer::ReadChannels(window, options.channelsPath, true);
  }
  if (options.limitsPath.isEmpty()) {
    viewer::ReadLimits(window, folder + "/limits.ini", false);
  } else {
    viewer::ReadLimits(window, options.limitsPath, true);
  }
}

// The channels of the modes without a window: --channels FILE or channels.ini beside conf.ini.
std::optional<channels::ChannelSet> HeadlessChannels(const app::Options& options) {
  // An empty result is what makes the callers exit with 2.
  return app::ReadHeadlessChannels(
      options.channelsPath.isEmpty()
          ? app::ChannelsFileBesideConfiguration(QCoreApplication::applicationDirPath())
          : options.channelsPath);
}

// The chart window of --chart-window or --layout, saved with --save-layout; nullptr when neither
// is asked for, or a layout file or the archive fails (reported).
viewer::ChartWindow* OpenChartWindow(viewer::MainWindow& window, const app::Options& options) {
  if (!options.ChartWindowWanted()) return nullptr;
  viewer::ChartWindow& charts = window.ShowChartWindow();
  // The archive is shown before the layout is applied.
  if (!options.archivePath.isEmpty()) charts.ShowArchive(window.Archive().Target());
  std::optional<viewer::ChartLayout> layout =
      options.chartFields ? viewer::LayoutFromFieldList(*options.chartFields)
                          : charts.ReadLayout(options.layoutPath);
  // On a failed layout the chart window stays shown, but the caller gets nullptr.
  if (!layout) return nullptr;
  charts.ApplyLayout(*layout);
  // An option given on the command line wins over the layout, for this run.
  if (options.timeAxis) charts.SetTimeAxis(true);
  // The layout is saved after it has been applied and the time axis set.
  if (!options.saveLayoutPath.isEmpty() && !charts.SaveLayout(options.saveLayoutPath)) {
    return nullptr;
  }
  return &charts;
}

// --archive names the window's archive for this run; false when it cannot be used (reported).
bool UseArchiveOfCommandLine(viewer::MainWindow& window, const app::Options& options) {
  // Without --archive this is true, and the window's archive is left alone.
  return options.archivePath.isEmpty() || window.Archive().UseArchive(options.archivePath, false);
}

// --compare-passes: the chosen passes of the archive over one another in the chart window;
// nullptr when that cannot be (reported).
viewer::ChartWindow* CompareChosenPasses(viewer::MainWindow& window, const app::Options& options) {
  std::vector<archive::Pass> passes;
  try {
    // The archive is opened afresh only to list its passes; any std::exception gives nullptr.
    passes = archive::Archive::Open(window.Archive().Target().toStdString())->Passes();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quolar-viewer: the archive's passes cannot be read: %s\n", error.what());
    return nullptr;
  }
  std::vector<archive::Pass> chosen;
  for (const int number : options.comparePasses) {
    // Pass numbers are 1-based: pass 1 is passes[0], and with 3 passes the number 4 is refused.
    if (number > static_cast<int>(passes.size())) {
      std::fprintf(stderr, "quolar-viewer: the archive has %zu passes, not %d\n", passes.size(),
                   number);
      return nullptr;
    }
    chosen.push_back(passes[static_cast<size_t>(number - 1)]);
  }
  viewer::ChartWindow& charts = window.ShowChartWindow();
  // When a layout is wanted too, it is applied first, and a failure cancels the comparison.
  if (options.ChartWindowWanted() && OpenChartWindow(window, options) == nullptr) return nullptr;
  charts.ComparePasses(window.Archive().Target(), std::move(chosen), "BattVolt0");
  return &charts;
}

int TakeScreenshot(viewer::MainWindow& window, const app::Options& options) {
  // The archive is set first because the passes window and the comparison read the window's
  // archive.
  if (!UseArchiveOfCommandLine(window, options)) return 1;
  if (options.passesWindow) {
    viewer::PassesWindow* passes = window.Archive().ShowPasses();
    if (passes == nullptr) return 1;
    // Waiting for the list keeps the picture from showing an empty window.
    passes->WaitUntilListed();
    return SaveWindowPicture(*passes, options.screenshotPath);
  }
  if (options.about) {
    viewer::AboutWindow about;
    about.show();
    return SaveWindowPicture(about, options.screenshotPath);
  }
  if (!options.comparePasses.empty()) {
    viewer::ChartWindow* charts = CompareChosenPasses(window, options);
    if (charts == nullptr) return 1;
    charts->WaitUntilDrawn();
    return SaveWindowPicture(*charts, options.screenshotPath);
  }
  // Only the command line counts here, never an option remembered from the window.
  window.SetTimeAxis(options.timeAxis);
  window.SetEclipseShading(options.eclipseShading);
  window.show();
  window.OpenChosenFiles(ToPaths(options.logs));
  // Reading finishes before a field is selected or a page is shown, so both have data to act on.
  window.Document().WaitUntilRead();
  if (options.field) window.SelectField(*options.field);
  // The tab number on the command line is 1-based: --tab 1 is page 0.
  window.ShowPage(options.tab - 1);
  if (options.ChartWindowWanted()) {
    viewer::ChartWindow* charts = OpenChartWindow(window, options);
    if (charts == nullptr) return 1;
    charts->WaitUntilDrawn();
    return SaveWindowPicture(*charts, options.screenshotPath);
  }
  QApplication::processEvents();
  return SavePicture(window.GrabClientArea(), options.screenshotPath) ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QString error;
  // On failure, error holds the parser's message.
  const std::optional<app::Options> options = app::ParseCommandLine(Arguments(argc, argv), error);
  if (!options) {
    // The parser's messages quote the arguments.
    std::fprintf(stderr, "quolar-viewer: %s\n", qUtf8Printable(document::Escaped(error)));
    return 2;
  }
  // The text goes to standard output with exit 0, before any Qt application is made.
  if (options->mode == app::Options::Mode::Help || options->mode == app::Options::Mode::Version) {
    std::fputs(qUtf8Printable(options->text), stdout);
    return 0;
  }

  if (options->mode == app::Options::Mode::DumpJson) {
    // A QCoreApplication is needed for applicationDirPath, where the configuration and channels
    // are looked for.
    QCoreApplication core(argc, argv);
    const std::optional<channels::ChannelSet> channelSet = HeadlessChannels(*options);
    if (!channelSet) return 2;
    QFile out;
    // Standard output is wrapped unbuffered and flushed afterwards. An open, write or flush
    // failure each gives the same single message and 1.
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !app::DumpLogSetAsJson(ToPaths(options->logs),
                               app::ConfiguredRecords(QCoreApplication::applicationDirPath()),
                               *channelSet, out) ||
        std::fflush(stdout) != 0) {
      std::fprintf(stderr, "quolar-viewer: cannot write the JSON to standard output\n");
      return 1;
    }
    return 0;
  }
  if (options->mode == app::Options::Mode::Csv) {
    QCoreApplication core(argc, argv);
    const QString programFolder = QCoreApplication::applicationDirPath();
    return app::RunCsvExport({ToPaths(options->logs), options->csvPath, options->csvFields,
                              options->channelsPath.isEmpty()
                                  ? app::ChannelsFileBesideConfiguration(programFolder)
                                  : options->channelsPath,
                              app::ConfiguredRecords(programFolder)});
  }
  if (options->mode == app::Options::Mode::Stats) {
    QCoreApplication core(argc, argv);
    const QString programFolder = QCoreApplication::applicationDirPath();
    const bool fromArchive = !options->archivePath.isEmpty();
    // Over an archive the channels path passes as given, possibly empty. Over logs an unnamed file
    // defaults to the one beside the configuration.
    return app::RunStats({options->statsNames, options->statsFrom, options->statsTo,
                          fromArchive ? app::ArchiveTarget(*options) : QString(),
                          ToPaths(options->logs),
                          fromArchive || !options->channelsPath.isEmpty()
                              ? options->channelsPath
                              : app::ChannelsFileBesideConfiguration(programFolder),
                          app::ConfiguredRecords(programFolder)});
  }
  if (options->mode == app::Options::Mode::Import || options->mode == app::Options::Mode::Passes) {
    QCoreApplication core(argc, argv);
    return options->mode == app::Options::Mode::Import ? app::RunImport(*options)
                                                       : app::RunPasses(*options);
  }
  if (options->mode == app::Options::Mode::FollowArchive) {
    QCoreApplication core(argc, argv);
    return app::RunFollowArchive(*options);
  }
  if (options->mode == app::Options::Mode::Follow) {
    QCoreApplication core(argc, argv);
    std::optional<channels::ChannelSet> channelSet = HeadlessChannels(*options);
    if (!channelSet) return 2;
    return app::RunFollowMode(ToPaths(options->logs),
                              app::ConfiguredRecords(QCoreApplication::applicationDirPath()),
                              std::move(*channelSet));
  }

  // A QApplication is made only here, so every headless mode above runs without a GUI.
  QApplication application(argc, argv);
  viewer::ConfigureApplication();
  document::LogDocument document;
  // A screenshot uses console prompts and remembers no options, so its picture depends only on the
  // command line.
  if (options->mode == app::Options::Mode::Screenshot) {
    viewer::ConsolePrompts prompts;
    viewer::MainWindow window(document, prompts);
    ReadSettingsFiles(window, *options);
    return TakeScreenshot(window, *options);
  }

  viewer::DialogPrompts prompts;
  viewer::MainWindow window(
      document, prompts,
      {.rememberChartOptions = true, .rememberChartLayout = true, .rememberArchive = true});
  ReadSettingsFiles(window, *options);
  // A failure is reported, but the window still opens.
  UseArchiveOfCommandLine(window, *options);
  // The command line can only switch these on; otherwise the setting the window remembers stays.
  if (options->timeAxis) window.SetTimeAxis(true);
  if (options->eclipseShading) window.SetEclipseShading(true);
  window.show();
  if (!options->logs.isEmpty() || options->ChartWindowWanted() || options->passesWindow ||
      !options->comparePasses.empty()) {
    // A zero-delay timer runs once the event loop has started, after the window is shown. It
    // captures window and options by reference; both live until exec returns in this same scope.
    QTimer::singleShot(0, &window, [&window, &options] {
      if (!options->logs.isEmpty()) window.OpenChosenFiles(ToPaths(options->logs));
      // A comparison opens the layout itself when one is wanted, so the two calls never both run.
      if (!options->comparePasses.empty()) {
        CompareChosenPasses(window, *options);
      } else {
        OpenChartWindow(window, *options);
      }
      // The passes window opens last, after any logs and charts have been started.
      if (options->passesWindow) window.Archive().ShowPasses();
    });
  }
  return QApplication::exec();
}
