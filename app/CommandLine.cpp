/*
 * Turns the program's arguments into one Options value through QCommandLineParser, holding the
 * mode and the settings that mode reads. Help and version are settled first. Then --import or
 * --passes go to ParseArchiveMode and --stats goes to ParseStatsMode. The remaining modes are
 * sorted out in a fixed order: archive follow, CSV, follow, dump, then the window and its
 * screenshot. Each check returns at its first failure with a one-line error, so only one error is
 * told. Options that are not given keep the defaults of Options.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "telemetry/FieldCatalogue.h"
#include "telemetry/UtcTime.h"

namespace app {
namespace {

// The parser names the program only when an application object exists, and none does yet.
QString HelpText(const QCommandLineParser& parser, const QStringList& arguments) {
  // arguments[0] is the program's path, so bin/quolar-viewer shows as quolar-viewer. With no
  // arguments, the fixed name stands in the help.
  const QString program =
      arguments.isEmpty() ? QStringLiteral("quolar-viewer") : QFileInfo(arguments[0]).fileName();
  return parser.helpText().replace(QStringLiteral("<executable_name>"), program);
}

// --import and --passes: nothing of the window or the other modes goes with them.
std::optional<Options> ParseArchiveMode(const QCommandLineParser& parser, Options& options,
                                        QString& error) {
  // This is reached only with --import or --passes set, so a run that is not importing is a
  // --passes run.
  const bool importing = parser.isSet("import");
  if (importing && parser.isSet("passes")) {
    error = "--import and --passes cannot be combined";
    return std::nullopt;
  }
  // Options of the window, --dump-json, --follow, and --stats with its --from and --to are
  // refused. --archive, --channels, --station, --pass-gap and --watch are sorted per mode below.
  for (const char* other : {"dump-json", "follow", "screenshot", "tab", "field", "about",
                            "time-axis", "eclipse", "limits", "chart-window", "layout",
                            "save-layout", "passes-window", "stats", "from", "to"}) {
    if (parser.isSet(other)) {
      error = QStringLiteral("--%1 cannot be combined with --import or --passes").arg(other);
      return std::nullopt;
    }
  }
  options.archivePath = parser.value("archive");
  if (importing) {
    options.mode = Options::Mode::Import;
    // A folder after the first arrives as a positional argument, so --import a b gives the folders
    // a and b. logs is then emptied so that nothing reads them as logs.
    options.importFolders = parser.values("import") + options.logs;
    options.logs.clear();
    // Channels the archive keeps for the team, added before the import.
    options.channelsPath = parser.value("channels");
    // isSet with an empty value means the option was given an empty string. That is refused rather
    // than read as no channels.
    if (parser.isSet("channels") && options.channelsPath.isEmpty()) {
      error = "--channels takes a file";
      return std::nullopt;
    }
    if (parser.isSet("station")) {
      options.station = parser.value("station");
      if (options.station.isEmpty()) {
        error = "--station takes a name";
        return std::nullopt;
      }
    }
    // --pass-gap has a default value, so only isSet tells whether it was given.
    if (parser.isSet("pass-gap")) {
      error = "--pass-gap goes with --passes";
      return std::nullopt;
    }
    options.watch = parser.isSet("watch");
    return options;
  }
  options.mode = Options::Mode::Passes;
  if (!options.logs.isEmpty() || parser.isSet("station") || parser.isSet("channels") ||
      parser.isSet("watch")) {
    error = "--passes takes no logs, no --station, no --channels and no --watch";
    return std::nullopt;
  }
  bool ok = false;
  // Without --pass-gap, the default "600" is parsed, giving 600 seconds.
  options.passGap = parser.value("pass-gap").toDouble(&ok);
  // The test is written as !(passGap >= 0) so that a NaN fails as well as a negative number.
  // Values above 1e9 are refused too.
  if (!ok || !(options.passGap >= 0) || options.passGap > 1e9) {
    error = "--pass-gap takes a number of seconds, 0 or more";
    return std::nullopt;
  }
  return options;
}

// --stats: over the archive of --archive or over the logs, between --from and --to.
std::optional<Options> ParseStatsMode(const QCommandLineParser& parser, Options& options,
                                      QString& error) {
  // Options of the window, CSV, dump and follow are refused here. --archive, --channels, --from
  // and --to are read below.
  for (const char* other : {"dump-json", "follow", "screenshot", "tab", "field", "about",
                            "time-axis", "eclipse", "limits", "chart-window", "layout",
                            "save-layout", "csv", "fields", "passes-window", "compare-passes"}) {
    if (parser.isSet(other)) {
      error = QStringLiteral("--%1 cannot be combined with --stats").arg(other);
      return std::nullopt;
    }
  }
  options.mode = Options::Mode::Stats;
  options.statsNames = parser.value("stats");
  options.archivePath = parser.value("archive");
  options.channelsPath = parser.value("channels");
  // Equal means either both an archive and logs, or neither. Both cases are refused, so exactly
  // one source is read.
  if (parser.isSet("archive") == !options.logs.isEmpty()) {
    error = "--stats reads either the archive of --archive or real-time logs";
    return std::nullopt;
  }
  if (parser.isSet("archive") && parser.isSet("channels")) {
    error = "--channels goes with logs: the archive keeps its own channels";
    return std::nullopt;
  }
  // Fills statsFrom and statsTo through pointers. An option not given keeps its infinite default,
  // so --from alone selects the records from that time to the end.
  for (const auto& [name, time] :
       {std::pair("from", &options.statsFrom), std::pair("to", &options.statsTo)}) {
    if (!parser.isSet(name)) continue;
    const std::optional<double> seconds = telemetry::ParseUtcTime(parser.value(name).toStdString());
    if (!seconds) {
      error = QStringLiteral("--%1 takes a UTC time as 2017-03-02T12:04:10Z").arg(name);
      return std::nullopt;
    }
    *time = *seconds;
  }
  return options;
}

}  // namespace

std::optional<Options> ParseCommandLine(const QStringList& arguments, QString& error) {
  QCommandLineParser parser;
  parser.setApplicationDescription("Viewer for the telemetry logs of the Quolar-1 satellite.");
  // addHelpOption and addVersionOption return the options that the isSet tests below use.
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption dumpJson("dump-json", "Print the loaded log set as JSON; no window.");
  const QCommandLineOption screenshot("screenshot", "Save the window as a PNG picture and exit.",
                                      "FILE.png");
  const QCommandLineOption tab("tab", "Page shown in the screenshot (1..4).", "N", "1");
  const QCommandLineOption field("field", "Field selected for the screenshot.", "INDEX");
  const QCommandLineOption about("about", "The screenshot shows the About window.");
  const QCommandLineOption follow(
      "follow",
      "Open the logs as --dump-json does, then print a JSON line per change until "
      "standard input ends; then the whole set as one --dump-json line. With --archive A: a "
      "JSON line of the archive's frames, passes, last time and newest pass's stations at the "
      "start and at each change, until standard input ends.");
  const QCommandLineOption timeAxis("time-axis", "Place records at their UTC time on the charts.");
  const QCommandLineOption eclipse("eclipse", "Shade the real-time records taken in eclipse.");
  const QCommandLineOption limits("limits", "Limits to read in place of limits.ini.", "FILE");
  const QCommandLineOption chartWindow(
      "chart-window",
      "Open the chart window with these fields: commas overlay fields in one plot, semicolons "
      "start the next plot (\"PanelVoltX,PanelVoltY;WOD:Battery Voltage\"). With --screenshot "
      "the chart window is saved instead of the main window.",
      "FIELDS");
  const QCommandLineOption layout("layout", "Open the chart window with a saved layout.", "FILE");
  const QCommandLineOption saveLayout("save-layout", "Save the chart window's layout once open.",
                                      "FILE");
  const QCommandLineOption csv(
      "csv",
      "Write one row per stored record of the fields' log as CSV: slot, time label, then each "
      "field or channel of --fields; no window.",
      "FILE");
  const QCommandLineOption fields(
      "fields", "Fields and computed channels for --csv, separated by commas (\"A,B,C\").",
      "NAMES");
  const QCommandLineOption channels(
      "channels",
      "Channel definitions to read in place of channels.ini beside conf.ini; with --import, "
      "channels the archive keeps for everyone who uses it (each derived over what it holds).",
      "FILE");
  const QCommandLineOption stats(
      "stats",
      "Print as JSON the count, minimum, maximum, mean, and first and last time of the records "
      "of each field or channel (\"A,B\") over the archive of --archive or over the logs; no "
      "window.",
      "NAMES");
  const QCommandLineOption from("from", "With --stats: the records from this UTC time on.", "ISO");
  const QCommandLineOption to("to", "With --stats: the records up to this UTC time.", "ISO");
  const QCommandLineOption import(
      "import",
      "Import every real-time log (*rt*.log, with its WOD and HRD logs) under the folders into "
      "the archive; the folders after the first follow as further arguments. Prints a JSON "
      "summary.",
      "DIR");
  const QCommandLineOption station(
      "station", "The station of the imported logs (default: the folder that holds each log).",
      "NAME");
  const QCommandLineOption watch(
      "watch",
      "With --import: go on importing what the receiving program writes, new and growing logs, "
      "until stopped (SIGTERM or SIGINT); a JSON line per file read.");
  const QCommandLineOption passes("passes", "Print the archive's passes as JSON.");
  const QCommandLineOption passGap(
      "pass-gap", "Seconds without a frame that end a pass (default 600).", "S", "600");
  const QCommandLineOption archive(
      "archive",
      "The archive: a SQLite file (default: archive.sqlite in $XDG_DATA_HOME/quolar-viewer/) or a "
      "PostgreSQL connection (postgresql://HOST/DB, service=NAME); its password belongs in "
      "~/.pgpass or the service file, never here. With --chart-window or --layout the charts "
      "draw the archive instead of logs.",
      "PATH|CONNECTION");
  const QCommandLineOption passesWindow(
      "passes-window", "Open the archive's Passes window (with --screenshot: take its picture).");
  const QCommandLineOption comparePasses(
      "compare-passes",
      "Lay the archive's passes with these numbers (1 the oldest, as --passes lists them) over "
      "one another in the chart window, on the seconds since each began: the fields of "
      "--chart-window, or BattVolt0.",
      "N,M,...");
  parser.addOptions({dumpJson,      screenshot, tab,      field,       about,   follow,
                     timeAxis,      eclipse,    limits,   chartWindow, layout,  saveLayout,
                     csv,           fields,     channels, stats,       from,    to,
                     import,        station,    passes,   passGap,     archive, passesWindow,
                     comparePasses, watch});
  // Positional arguments become options.logs; the archive modes read them as folders.
  parser.addPositionalArgument("RT_LOG", "Real-time logs to open.", "[RT_LOG ...]");
  // parse is used, not process, so a bad argument becomes the error text returned to the caller
  // instead of an exit from inside the parser.
  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return std::nullopt;
  }

  Options options;
  // help-all is tested by name because no option object is kept for it.
  if (parser.isSet(help) || parser.isSet("help-all")) {
    options.mode = Options::Mode::Help;
    options.text = HelpText(parser, arguments);
    return options;
  }
  if (parser.isSet(version)) {
    options.mode = Options::Mode::Version;
    // QUOLAR_VERSION is pasted between string literals, so it has to be a string literal itself.
    options.text = QStringLiteral("quolar-viewer " QUOLAR_VERSION "\n");
    return options;
  }
  options.logs = parser.positionalArguments();
  // The archive modes are tested first, so --stats together with --import or --passes is refused
  // by ParseArchiveMode's list rather than read as stats.
  if (parser.isSet(import) || parser.isSet(passes)) return ParseArchiveMode(parser, options, error);
  if (parser.isSet(stats)) return ParseStatsMode(parser, options, error);
  // Past the stats mode, --from and --to have nothing to limit.
  for (const QCommandLineOption* statsOption : {&from, &to}) {
    if (parser.isSet(*statsOption)) {
      error = "--" + statsOption->names().front() + " goes with --stats";
      return std::nullopt;
    }
  }
  // The default of --pass-gap makes no difference here, because isSet is true only when the option
  // is given.
  for (const QCommandLineOption* archiveOption : {&station, &passGap, &watch}) {
    if (parser.isSet(*archiveOption)) {
      error = "--" + archiveOption->names().front() + " goes with --import or --passes";
      return std::nullopt;
    }
  }
  // Following the archive is a mode of its own. It is taken before the check below, which would
  // refuse --archive with --follow.
  if (parser.isSet(follow) && parser.isSet(archive)) {
    if (!options.logs.isEmpty() || parser.isSet(dumpJson) || parser.isSet(screenshot) ||
        parser.isSet(csv) || parser.isSet(chartWindow) || parser.isSet(layout) ||
        parser.isSet(passesWindow) || parser.isSet(comparePasses)) {
      error = "--follow --archive follows the archive alone: no logs, no window";
      return std::nullopt;
    }
    options.mode = Options::Mode::FollowArchive;
    options.archivePath = parser.value(archive);
    return options;
  }
  // Follow, dump and CSV open no window, so the listed window options, --archive among them, are
  // refused with them. --screenshot is weighed against each mode further down.
  if (parser.isSet(follow) || parser.isSet(dumpJson) || parser.isSet(csv)) {
    for (const QCommandLineOption* windowOption :
         {&timeAxis, &eclipse, &limits, &chartWindow, &layout, &saveLayout, &archive, &passesWindow,
          &comparePasses}) {
      if (parser.isSet(*windowOption)) {
        error = "--" + windowOption->names().front() + " is for the window and --screenshot";
        return std::nullopt;
      }
    }
  }
  // --fields only names the columns of --csv.
  if (parser.isSet(fields) && !parser.isSet(csv)) {
    error = "--fields goes with --csv";
    return std::nullopt;
  }
  // --channels is read for all the modes that follow, CSV and window alike.
  options.channelsPath = parser.value(channels);
  if (parser.isSet(csv)) {
    // CSV writes a file and opens no window, so --follow, --dump-json and --screenshot are refused
    // with it.
    if (parser.isSet(follow) || parser.isSet(dumpJson) || parser.isSet(screenshot)) {
      error = "--csv cannot be combined with --follow, --dump-json or --screenshot";
      return std::nullopt;
    }
    if (!parser.isSet(fields)) {
      error = "--csv needs --fields \"A,B,C\"";
      return std::nullopt;
    }
    options.mode = Options::Mode::Csv;
    options.csvPath = parser.value(csv);
    options.csvFields = parser.value(fields);
    return options;
  }
  if (parser.isSet(follow)) {
    // --follow is an output mode of its own; neither --dump-json nor --screenshot goes with it.
    if (parser.isSet(dumpJson) || parser.isSet(screenshot)) {
      error = "--follow cannot be combined with --dump-json or --screenshot";
      return std::nullopt;
    }
    options.mode = Options::Mode::Follow;
    return options;
  }
  if (parser.isSet(dumpJson)) {
    if (parser.isSet(screenshot)) {
      error = "--dump-json and --screenshot cannot be combined";
      return std::nullopt;
    }
    options.mode = Options::Mode::DumpJson;
    return options;
  }
  // The chart window opens from either a field list or a saved layout, never both.
  if (parser.isSet(chartWindow) && parser.isSet(layout)) {
    error = "--chart-window and --layout cannot be combined";
    return std::nullopt;
  }
  // chartFields is set only when the option is given, so even an empty --chart-window value makes
  // ChartWindowWanted true.
  if (parser.isSet(chartWindow)) options.chartFields = parser.value(chartWindow);
  options.layoutPath = parser.value(layout);
  options.saveLayoutPath = parser.value(saveLayout);
  options.archivePath = parser.value(archive);
  options.passesWindow = parser.isSet(passesWindow);
  // Empty pieces are dropped and each piece is trimmed, so "1, ,3" gives 1 and 3. An unset option
  // gives no pieces at all.
  for (const QString& number : parser.value(comparePasses).split(',', Qt::SkipEmptyParts)) {
    bool isNumber = false;
    const int pass = number.trimmed().toInt(&isNumber);
    // toInt fails on anything but a whole number, and 0 or less is refused because pass numbers
    // start at 1.
    if (!isNumber || pass < 1) {
      error = "--compare-passes takes pass numbers from 1, separated by commas";
      return std::nullopt;
    }
    options.comparePasses.push_back(pass);
  }
  // The check counts the numbers kept, so "2," alone gives one pass and is refused.
  if (parser.isSet(comparePasses) && options.comparePasses.size() < 2) {
    error = "--compare-passes takes two passes or more";
    return std::nullopt;
  }
  // A layout can be saved only from the chart window, which is opened by --chart-window or
  // --layout.
  if (!options.saveLayoutPath.isEmpty() && !options.ChartWindowWanted()) {
    error = "--save-layout needs --chart-window or --layout";
    return std::nullopt;
  }
  // Without --screenshot, the mode stays Window.
  if (parser.isSet(screenshot)) {
    options.mode = Options::Mode::Screenshot;
    options.screenshotPath = parser.value(screenshot);
  }
  options.about = parser.isSet(about);
  // The About window and the Passes window cannot both be the screenshot's subject.
  if (options.about && options.passesWindow) {
    error = "--about and --passes-window cannot be combined";
    return std::nullopt;
  }
  // --about only changes what the screenshot shows, so it needs the Screenshot mode set above.
  if (options.about && options.mode != Options::Mode::Screenshot) {
    error = "--about goes with --screenshot";
    return std::nullopt;
  }
  options.timeAxis = parser.isSet(timeAxis);
  options.eclipseShading = parser.isSet(eclipse);
  options.limitsPath = parser.value(limits);
  bool ok = false;
  // --tab defaults to "1", so only a given value can fall outside 1 to 4.
  options.tab = parser.value(tab).toInt(&ok);
  if (!ok || options.tab < 1 || options.tab > 4) {
    error = "--tab takes a page number from 1 to 4";
    return std::nullopt;
  }
  if (parser.isSet(field)) {
    const int index = parser.value(field).toInt(&ok);
    // An index is valid only where FieldCatalogue::Find returns a field; the message lists the
    // indexes it accepts.
    if (!ok || telemetry::FieldCatalogue::Find(index) == nullptr) {
      error = "--field takes a field's selector index (0..68, 85..91, 94, 97, 100..120)";
      return std::nullopt;
    }
    options.field = index;
  }
  return options;
}

}  // namespace app
