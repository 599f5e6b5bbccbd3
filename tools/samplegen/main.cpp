// Writes realistic Quolar-1 log sets (real-time, WOD and HRD) of any size.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "LogSetWriter.h"
#include "StationSetsWriter.h"

// Parses everything into LogSetOptions first, so --frames and --seed are validated in both modes.
// It then writes either station sets or one log set. Exits with 2 for a bad number, 1 when writing
// fails, and 0 after printing the result.
int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("quolar-samplegen");
  QCommandLineParser parser;
  parser.setApplicationDescription("Writes a Quolar-1 log set: <name>_rt.log, _wo.log, _hr.log.");
  parser.addHelpOption();
  const QCommandLineOption folder("out", "Folder to write into.", "folder", ".");
  const QCommandLineOption name("name", "Base name of the three logs.", "name", "pass");
  const QCommandLineOption frames("frames", "Real-time frames.", "count", "300");
  const QCommandLineOption wod("wod", "WOD lines.", "count", "200");
  const QCommandLineOption hrd("hrd", "HRD lines.", "count", "240");
  const QCommandLineOption seed("seed", "Random seed.", "number", "1");
  const QCommandLineOption stationSets(
      "station-sets",
      "Write this many day sets from two stations (<out>/east, <out>/west) with --frames "
      "marker lines in all, 20% of the frames heard by both; --name, --wod and --hrd are not used.",
      "count");
  parser.addOptions({folder, name, frames, wod, hrd, seed, stationSets});
  parser.process(app);

  samplegen::LogSetOptions options;
  options.folder = parser.value(folder).toStdString();
  options.name = parser.value(name).toStdString();
  // One flag per parsed number; all four are checked before either mode runs.
  bool ok[4];
  options.frames = parser.value(frames).toInt(&ok[0]);
  options.wodLines = parser.value(wod).toInt(&ok[1]);
  options.hrdLines = parser.value(hrd).toInt(&ok[2]);
  options.seed = parser.value(seed).toUInt(&ok[3]);
  for (bool valid : ok) {
    if (!valid) {
      std::fprintf(stderr, "quolar-samplegen: counts and seed must be whole numbers\n");
      return 2;
    }
  }
  if (parser.isSet(stationSets)) {
    samplegen::StationSetsOptions sets;
    sets.folder = options.folder;
    // Reuses ok[0] and ok[1] for the two station-set numbers, since the earlier results were
    // already checked.
    sets.sets = parser.value(stationSets).toInt(&ok[0]);
    // --frames is read again as a long for the total number of marker lines. The other
    // StationSetsOptions keep their defaults, including the two stations and 20 % of frames heard
    // by both.
    sets.frameLines = parser.value(frames).toLong(&ok[1]);
    sets.seed = options.seed;
    // Refuses a sets value below 1, because WriteStationSets divides by the day count it derives
    // from sets.
    if (!ok[0] || !ok[1] || sets.sets < 1) {
      std::fprintf(stderr, "quolar-samplegen: --station-sets and --frames take whole numbers\n");
      return 2;
    }
    const std::vector<std::string> logs = samplegen::WriteStationSets(sets);
    if (logs.empty()) {
      std::fprintf(stderr, "quolar-samplegen: cannot write into %s\n", options.folder.c_str());
      return 1;
    }
    // One real-time log is counted for each station and day.
    std::printf("%zu log sets in %s\n", logs.size(), options.folder.c_str());
    return 0;
  }
  const std::string path = samplegen::WriteLogSet(options);
  if (path.empty()) {
    std::fprintf(stderr, "quolar-samplegen: cannot write into %s\n", options.folder.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
