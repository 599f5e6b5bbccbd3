#pragma once

#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <vector>

namespace app {

struct Options {
  enum class Mode {
    Window,
    DumpJson,
    Screenshot,
    Follow,
    FollowArchive,
    Csv,
    Stats,
    Import,
    Passes,
    Help,
    Version
  };
  Mode mode = Mode::Window;
  QString text;                 // what --help and --version print
  QStringList logs;             // real-time logs to read as if chosen in the dialog
  QString screenshotPath;       // --screenshot FILE.png
  int tab = 1;                  // --tab N, 1..4
  std::optional<int> field;     // --field INDEX
  bool about = false;           // --about: the screenshot shows the About window
  bool timeAxis = false;        // --time-axis
  bool eclipseShading = false;  // --eclipse
  QString limitsPath;           // --limits FILE, in place of limits.ini beside the program
  QString csvPath;              // --csv FILE
  QString csvFields;            // --fields "A,B,C"
  QString channelsPath;         // --channels FILE, in place of channels.ini beside conf.ini
  QString statsNames;           // --stats "A,B": fields and channels
  double statsFrom = -std::numeric_limits<double>::infinity();  // --from ISO
  double statsTo = std::numeric_limits<double>::infinity();     // --to ISO
  // The chart window: --chart-window "A,B;C" or --layout FILE, and --save-layout FILE.
  std::optional<QString> chartFields;
  QString layoutPath;
  QString saveLayoutPath;
  // The archive: --import DIR... [--station NAME], --passes [--pass-gap S], --archive PATH.
  QStringList importFolders;
  QString station;
  bool watch = false;         // --watch: the import goes on with what is written, until stopped
  QString archivePath;        // empty: the default archive in the user's data folder
  bool passesWindow = false;  // --passes-window: the archive's Passes window
  std::vector<int> comparePasses;  // --compare-passes "1,3": passes laid over one another
  double passGap = 600;
  bool ChartWindowWanted() const { return chartFields || !layoutPath.isEmpty(); }
};

// Parses the arguments (the program name first). On a bad argument returns nothing and sets
// error to a one-line description.
std::optional<Options> ParseCommandLine(const QStringList& arguments, QString& error);

}  // namespace app
