/*
 * Runs the archive modes: --import, --passes and --follow with --archive. Each one opens the
 * archive of ArchiveTarget through OpenArchive, prints JSON on standard output, tells progress and
 * faults on standard error, and returns the exit code. An import first checks that the connection
 * may add frames and adds the channels of --channels. It then imports the folders, or hands them
 * to RunStationWatch. Following polls the archive on a timer inside the Qt event loop until
 * standard input ends.
 */
#include "ArchiveMode.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "ChannelsJson.h"
#include "OrderedJson.h"
#include "StationWatch.h"
#include "archive/Connection.h"
#include "document/ArchiveTarget.h"
#include "telemetry/EscapedText.h"
#include "telemetry/LogTypes.h"
#include "telemetry/UtcTime.h"

namespace app {
namespace {

// Progress: one line a file on standard error.
class ProgressOnStandardError : public archive::ImportListener {
 public:
  // No newline is written here, because FileFinished ends the same line with the counts. The line
  // reads, for instance, "[2/5] logs/rt.log: 12 new, 0 duplicate, 3 entries".
  void FileStarted(const std::string& path, size_t index, size_t total) override {
    std::fprintf(stderr, "[%zu/%zu] %s", index, total, telemetry::Escaped(path).c_str());
  }
  void FileFinished(const std::string&, const archive::FileCounts& counts) override {
    std::fprintf(stderr, ": %lld new, %lld duplicate, %lld entries\n",
                 static_cast<long long>(counts.framesNew),
                 static_cast<long long>(counts.framesDuplicate),
                 static_cast<long long>(counts.entriesNew));
  }
};

// The archive of the command line. Reading never makes one; an import makes the archive it is
// told, and of the folders only the default archive's own.
std::unique_ptr<archive::Archive> OpenArchive(const Options& options, archive::IfMissing missing) {
  const std::string target = ArchiveTarget(options).toStdString();
  // Only the default target gets its parent folder made, and only when Make allows creating. An
  // --archive path or connection is opened as given.
  if (missing == archive::IfMissing::Make && options.archivePath.isEmpty()) {
    QDir().mkpath(QFileInfo(QString::fromStdString(target)).absolutePath());
  }
  // A database error while opening is told here and turned into null, so each caller only checks
  // for null and returns 1.
  try {
    return archive::Archive::Open(target, missing);
  } catch (const archive::DatabaseError& error) {
    std::fprintf(stderr, "quolar-viewer: %s\n", error.what());
    return nullptr;
  }
}

// The file's channels join the archive's (a name it keeps already stays as it is there), each
// derived over the records stored, with its progress on standard error. False when a definition
// was refused or the file could not be read.
bool AddChannels(archive::Archive& archive, const QString& path) {
  const std::optional<channels::ChannelSet> set = ReadHeadlessChannels(path);
  if (!set) return false;
  // The names the archive already keeps are gathered before any is added. A definition that
  // repeats one of them is skipped, and the archive's own definition stays in force.
  std::vector<std::string> kept;
  for (const archive::ArchiveChannel& channel : archive.Channels()) {
    kept.push_back(channel.definition.name);
  }
  bool sound = true;
  for (const channels::ChannelDefinition& definition : set->Definitions()) {
    if (std::find(kept.begin(), kept.end(), definition.name) != kept.end()) continue;
    const std::string name = telemetry::Escaped(definition.name);
    const std::vector<channels::ChannelFault> faults =
        archive.AddChannel(definition, [&name](double done) {
          std::fprintf(stderr, "\rchannel %s: derived over %.0f%% of the records", name.c_str(),
                       100 * done);
        });
    if (faults.empty()) {
      // %30s of an empty string writes thirty spaces, which cover what is left of the longer
      // progress text on the same line.
      std::fprintf(stderr, "\rchannel %s: kept by the archive%30s\n", name.c_str(), "");
    } else {
      std::fprintf(stderr, "quolar-viewer: the archive refuses channel %s: %s\n", name.c_str(),
                   telemetry::Escaped(faults.front().what).c_str());
      sound = false;
    }
  }
  return sound;
}

void Print(const QByteArray& json) {
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

QString ArchiveTarget(const Options& options) {
  if (!options.archivePath.isEmpty()) return options.archivePath;
  return document::DefaultArchiveTarget();
}

QByteArray ImportSummaryJson(const archive::ImportSummary& summary) {
  // The skipped array is built as text so that each object keeps its member order. A comma goes
  // before an object once the array holds more than its opening bracket.
  QByteArray skipped = "[";
  for (const archive::SkippedFile& file : summary.skipped) {
    if (skipped.size() > 1) skipped += ", ";
    JsonMembers members{{"file", JsonText(file.file)}};
    // A line is written only when it is positive; otherwise the object carries only file and
    // reason.
    if (file.line > 0) members.emplace_back("line", JsonNumber(static_cast<int64_t>(file.line)));
    members.emplace_back("reason", JsonText(file.reason));
    skipped += JsonObject(members);
  }
  skipped += "]";
  JsonMembers members{{"files", JsonNumber(summary.files)}};
  for (auto& member :
       ImportCountMembers(summary.framesNew, summary.framesDuplicate,
                          [&summary](telemetry::LogKind log) { return summary.EntriesNew(log); })) {
    members.push_back(std::move(member));
  }
  members.emplace_back("skipped", skipped);
  members.emplace_back("stations", JsonTexts(summary.stations));
  return JsonObject(members);
}

JsonMembers ImportCountMembers(int64_t framesNew, int64_t framesDuplicate,
                               const std::function<int64_t(telemetry::LogKind)>& entriesNew) {
  JsonMembers members{{"frames_new", JsonNumber(framesNew)},
                      {"frames_duplicate", JsonNumber(framesDuplicate)}};
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    // Only log types with the Entry layout get a count, in the order LogTypes lists them. A type
    // keyed "wod" adds "wod_new" with entriesNew of its kind.
    if (type.layout != telemetry::RecordLayout::Entry) continue;
    members.emplace_back(
        QByteArray(type.key.data(), static_cast<qsizetype>(type.key.size())) + "_new",
        JsonNumber(entriesNew(type.kind)));
  }
  return members;
}

QByteArray PassesJson(const std::vector<archive::Pass>& passes) {
  QByteArray json = "[";
  for (const archive::Pass& pass : passes) {
    // Each pass opens a new line indented by one space, with commas between passes. Two passes
    // print as "[\n {...},\n {...}\n]", and no pass prints as "[]".
    json += json.size() > 1 ? ",\n " : "\n ";
    json += JsonObject({{"start", JsonText(telemetry::IsoUtcTime(pass.start))},
                        {"end", JsonText(telemetry::IsoUtcTime(pass.end))},
                        {"frames", JsonNumber(pass.frames)},
                        {"stations", JsonTexts(pass.stations)}});
  }
  return json + (passes.empty() ? "]" : "\n]");
}

int RunImport(const Options& options) {
  const std::unique_ptr<archive::Archive> archive = OpenArchive(options, archive::IfMissing::Make);
  if (!archive) return 1;
  try {
    if (!archive->MayImport()) {
      std::fprintf(stderr,
                   "quolar-viewer: %s may only be read through this connection: import through a "
                   "connection whose role may add frames\n",
                   archive::ShownTarget(ArchiveTarget(options).toStdString()).c_str());
      return 1;
    }
  } catch (const archive::DatabaseError& error) {
    std::fprintf(stderr, "quolar-viewer: %s\n", error.what());
    return 1;
  }
  bool channelsAdded = true;
  if (!options.channelsPath.isEmpty()) {
    try {
      // A refused channel does not stop the import; it only turns the exit code to 1 at the end. A
      // database error here stops the run before any folder is read.
      channelsAdded = AddChannels(*archive, options.channelsPath);
    } catch (const archive::DatabaseError& error) {
      std::fprintf(stderr, "quolar-viewer: %s\n", error.what());
      return 1;
    }
  }
  std::vector<std::string> folders;
  QStringList missing;  // imported around, then an error
  for (const QString& folder : options.importFolders) {
    folders.push_back(folder.toStdString());
    // A missing folder stays in folders and is handed to the import with the rest. It is noted
    // here only for the message and the exit code.
    if (!QFileInfo::exists(folder)) missing << folder;
  }
  archive::ImportOptions importOptions;
  if (!options.station.isEmpty()) importOptions.station = options.station.toStdString();
  // With --watch, the result of RunStationWatch is the exit code, and the missing list is not
  // used.
  if (options.watch) return RunStationWatch(*archive, folders, importOptions);
  ProgressOnStandardError progress;
  try {
    Print(ImportSummaryJson(archive->Import(folders, importOptions, progress)));
  } catch (const archive::DatabaseError& error) {
    // The leading newline closes the progress line that FileStarted left open.
    std::fprintf(stderr,
                 "\nquolar-viewer: the import stopped: %s (every file finished before is in "
                 "the archive; run the import again to go on from there)\n",
                 error.what());
    return 1;
  }
  for (const QString& folder : missing) {
    std::fprintf(stderr, "quolar-viewer: %s does not exist (the other folders were imported)\n",
                 qUtf8Printable(folder));
  }
  return missing.isEmpty() && channelsAdded ? 0 : 1;
}

int RunPasses(const Options& options) {
  const std::unique_ptr<archive::Archive> archive =
      OpenArchive(options, archive::IfMissing::Refuse);
  if (!archive) return 1;
  try {
    Print(PassesJson(archive->Passes(options.passGap)));
  } catch (const archive::DatabaseError& error) {
    std::fprintf(stderr, "quolar-viewer: %s\n", error.what());
    return 1;
  }
  return 0;
}

namespace {

// Looks twice a second whether the archive changed (a question of no table), and prints a line
// when what it tells changed. A fault is told once and looked at again: a server away for minutes
// is followed again once it is back.
class ArchiveFollower : public QObject {
 public:
  ArchiveFollower(archive::Archive& archive, double passGap)
      : archive_(archive), passGap_(passGap) {
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start(500);
    Look();
    // F_GETFD fails when descriptor 0 is not open. The exit is queued through a zero-delay timer
    // because the event loop starts only after this constructor, and QCoreApplication::exit does
    // nothing while no loop runs.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) {  // no standard input at all: it has ended
      QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
      return;
    }
    input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(input_.get(), &QSocketNotifier::activated, this, [this] {
      char buffer[4096];
      const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
      // More data, or a read interrupted by a signal, keeps following. End of file (0) or any
      // other error disables the notifier so it cannot fire again, then ends the loop with 0.
      if (got > 0 || (got < 0 && errno == EINTR)) return;
      input_->setEnabled(false);
      QCoreApplication::exit(0);
    });
  }

 private:
  void Look() {
    try {
      // Nothing is read unless the archive tells of a change made elsewhere or the last look
      // failed. A failed look is therefore retried on each tick.
      if (!archive_.ChangedElsewhere() && !fault_) return;
      const std::vector<archive::Pass> passes = archive_.Passes(passGap_);
      const QByteArray line = JsonObject(
          {{"frames", JsonNumber(archive_.Totals().frames)},
           {"passes", JsonNumber(static_cast<int64_t>(passes.size()))},
           {"last_time", passes.empty() ? QByteArray("null")
                                        : JsonText(telemetry::IsoUtcTime(passes.back().end))},
           {"stations",
            JsonTexts(passes.empty() ? std::vector<std::string>{} : passes.back().stations)}});
      if (fault_) std::fprintf(stderr, "quolar-viewer: the archive is read again\n");
      fault_ = false;
      // A line equal to the last one printed is held back, so only a change in what the line tells
      // gets printed.
      if (line == last_) return;
      last_ = line;
      std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    } catch (const archive::DatabaseError& error) {
      // Only the first fault of a run is told; the line about reading again ends that run.
      if (!fault_) std::fprintf(stderr, "quolar-viewer: %s (trying again)\n", error.what());
      fault_ = true;
    }
  }

  archive::Archive& archive_;
  double passGap_;
  QTimer timer_;
  std::unique_ptr<QSocketNotifier> input_;
  QByteArray last_;
  // Set by a failed look. While it is set, each tick reads the archive whatever ChangedElsewhere
  // says.
  bool fault_ = false;
};

}  // namespace

int RunFollowArchive(const Options& options) {
  const std::unique_ptr<archive::Archive> archive =
      OpenArchive(options, archive::IfMissing::Refuse);
  if (!archive) return 1;
  // The follower lives on this frame for the whole event loop, and exec returns the code given to
  // exit.
  ArchiveFollower follower(*archive, options.passGap);
  return QCoreApplication::exec();
}

}  // namespace app
