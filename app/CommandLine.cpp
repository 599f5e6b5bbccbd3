#include "CommandLine.h"

#include <QCommandLineParser>

#include "telemetry/FieldCatalogue.h"

namespace app {

std::optional<Options> ParseCommandLine(const QStringList& arguments, QString& error) {
  QCommandLineParser parser;
  const QCommandLineOption dumpJson("dump-json", "Print the loaded log set as JSON; no window.");
  const QCommandLineOption screenshot("screenshot", "Save the window as a PNG picture and exit.",
                                      "FILE.png");
  const QCommandLineOption tab("tab", "Page shown in the screenshot (1..4).", "N", "1");
  const QCommandLineOption field("field", "Field selected for the screenshot.", "INDEX");
  const QCommandLineOption chartWindow(
      "chart-window",
      "Open the chart window with these fields: commas overlay fields in one plot, semicolons "
      "start the next plot (\"PanelVoltX,PanelVoltY;WOD:Battery Voltage\"). With --screenshot "
      "the chart window is saved instead of the main window.",
      "FIELDS");
  const QCommandLineOption layout("layout", "Open the chart window with a saved layout.", "FILE");
  const QCommandLineOption saveLayout("save-layout", "Save the chart window's layout once open.",
                                      "FILE");
  parser.addOptions({dumpJson, screenshot, tab, field, chartWindow, layout, saveLayout});
  parser.addPositionalArgument("RT_LOG", "Real-time logs to open.", "[RT_LOG ...]");
  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return std::nullopt;
  }

  Options options;
  options.logs = parser.positionalArguments();
  if (parser.isSet(dumpJson)) {
    if (parser.isSet(screenshot)) {
      error = "--dump-json and --screenshot cannot be combined";
      return std::nullopt;
    }
    options.mode = Options::Mode::DumpJson;
    return options;
  }
  if (parser.isSet(chartWindow) && parser.isSet(layout)) {
    error = "--chart-window and --layout cannot be combined";
    return std::nullopt;
  }
  if (parser.isSet(chartWindow)) options.chartFields = parser.value(chartWindow);
  options.layoutPath = parser.value(layout);
  options.saveLayoutPath = parser.value(saveLayout);
  if (!options.saveLayoutPath.isEmpty() && !options.ChartWindowWanted()) {
    error = "--save-layout needs --chart-window or --layout";
    return std::nullopt;
  }
  if (parser.isSet(screenshot)) {
    options.mode = Options::Mode::Screenshot;
    options.screenshotPath = parser.value(screenshot);
  }
  bool ok = false;
  options.tab = parser.value(tab).toInt(&ok);
  if (!ok || options.tab < 1 || options.tab > 4) {
    error = "--tab takes a page number from 1 to 4";
    return std::nullopt;
  }
  if (parser.isSet(field)) {
    const int index = parser.value(field).toInt(&ok);
    if (!ok || telemetry::FieldCatalogue::Find(index) == nullptr) {
      error = "--field takes a field's selector index (0..68, 85..91, 94, 97, 100..120)";
      return std::nullopt;
    }
    options.field = index;
  }
  return options;
}

}  // namespace app
