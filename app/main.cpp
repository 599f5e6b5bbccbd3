#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "CommandLine.h"
#include "JsonDump.h"
#include "viewer/MainWindow.h"
#include "viewer/Prompts.h"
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
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// The chart window of --chart-window or --layout, saved with --save-layout; nullptr when neither
// is asked for or a layout file fails (reported).
viewer::ChartWindow* OpenChartWindow(viewer::MainWindow& window, const app::Options& options) {
  if (!options.ChartWindowWanted()) return nullptr;
  viewer::ChartWindow& charts = window.ShowChartWindow();
  if (options.chartFields) {
    charts.ApplyLayout(viewer::LayoutFromFieldList(*options.chartFields));
  } else if (!charts.OpenLayout(options.layoutPath)) {
    return nullptr;
  }
  if (!options.saveLayoutPath.isEmpty() && !charts.SaveLayout(options.saveLayoutPath)) {
    return nullptr;
  }
  return &charts;
}

int TakeScreenshot(viewer::MainWindow& window, const app::Options& options) {
  window.show();
  window.OpenChosenFiles(ToPaths(options.logs));
  if (options.field) window.SelectField(*options.field);
  window.ShowPage(options.tab - 1);
  QPixmap picture;
  if (options.ChartWindowWanted()) {
    viewer::ChartWindow* charts = OpenChartWindow(window, options);
    if (charts == nullptr) return 1;
    QApplication::processEvents();
    picture = charts->grab();
  } else {
    QApplication::processEvents();
    picture = window.GrabClientArea();
  }
  if (!picture.save(options.screenshotPath, "PNG")) {
    std::fprintf(stderr, "quolar-viewer: cannot write %s\n",
                 qUtf8Printable(options.screenshotPath));
    return 1;
  }
  std::printf("%s\n", qUtf8Printable(options.screenshotPath));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QString error;
  const std::optional<app::Options> options = app::ParseCommandLine(Arguments(argc, argv), error);
  if (!options) {
    std::fprintf(stderr, "quolar-viewer: %s\n", qUtf8Printable(error));
    return 2;
  }

  if (options->mode == app::Options::Mode::DumpJson) {
    QCoreApplication core(argc, argv);
    const QByteArray json = app::DumpLogSetAsJson(ToPaths(options->logs));
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    return 0;
  }

  QApplication application(argc, argv);
  viewer::ConfigureApplication();
  auto store = std::make_unique<telemetry::TelemetryStore>();
  if (options->mode == app::Options::Mode::Screenshot) {
    viewer::ConsolePrompts prompts;
    viewer::MainWindow window(*store, prompts);
    window.ReadConfiguration(QCoreApplication::applicationDirPath());
    return TakeScreenshot(window, *options);
  }

  viewer::DialogPrompts prompts;
  viewer::MainWindow window(*store, prompts, {.rememberChartLayout = true});
  window.ReadConfiguration(QCoreApplication::applicationDirPath());
  window.show();
  if (!options->logs.isEmpty() || options->ChartWindowWanted()) {
    QTimer::singleShot(0, &window, [&window, &options] {
      if (!options->logs.isEmpty()) window.OpenChosenFiles(ToPaths(options->logs));
      OpenChartWindow(window, *options);
    });
  }
  return QApplication::exec();
}
