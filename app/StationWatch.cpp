#include "StationWatch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "ArchiveMode.h"
#include "OrderedJson.h"
#include "telemetry/EscapedText.h"
#include "telemetry/LogTypes.h"

namespace app {
namespace {

// Set by SIGTERM and SIGINT, which also write a byte to the pipe the loop reads.
std::atomic<bool> stopWanted{false};
int signalPipe[2] = {-1, -1};

void OnStopSignal(int) {
  stopWanted.store(true);
  const char byte = 's';
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// A line on standard output for each file that added anything, one on standard error too.
class WatchListener : public archive::ImportListener {
 public:
  void FileFinished(const std::string& path, const archive::FileCounts& counts) override {
    if (counts.framesNew == 0 && counts.framesDuplicate == 0 && counts.entriesNew == 0) return;
    JsonMembers members{{"file", JsonText(path)}};
    for (auto& member : ImportCountMembers(counts.framesNew, counts.framesDuplicate,
                                           [&counts](telemetry::LogKind log) {
                                             return counts.log == log ? counts.entriesNew : 0;
                                           })) {
      members.push_back(std::move(member));
    }
    const QByteArray line = JsonObject(members) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %lld new, %lld duplicate, %lld entries\n",
                 telemetry::Escaped(path).c_str(), static_cast<long long>(counts.framesNew),
                 static_cast<long long>(counts.framesDuplicate),
                 static_cast<long long>(counts.entriesNew));
  }
  bool StopRequested() override { return stopWanted.load(); }
};

class StationWatch : public QObject {
 public:
  StationWatch(archive::Archive& archive, std::vector<std::string> folders,
               archive::ImportOptions options)
      : archive_(archive), folders_(std::move(folders)), options_(std::move(options)) {
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this,
            [this](const QString& path) { FileChanged(path.toStdString()); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { rescan_.start(); });
    // A burst of writes is one import; a new folder or file is looked at once its burst is over.
    importSoon_.setSingleShot(true);
    importSoon_.setInterval(100);
    connect(&importSoon_, &QTimer::timeout, this, [this] { ImportPending(); });
    rescan_.setSingleShot(true);
    rescan_.setInterval(200);
    connect(&rescan_, &QTimer::timeout, this, [this] { Rescan(); });
    // What the file system does not tell (a folder made again, a server back): looked at now
    // and then. A look lists folders and imports nothing that is not new.
    sweep_.setInterval(5000);
    connect(&sweep_, &QTimer::timeout, this, [this] { Rescan(); });
    sweep_.start();
    Rescan();
  }

 private:
  // True when the path is watched from now on.
  bool Watch(const std::string& path) {
    const QString name = QString::fromStdString(path);
    if (watched_.contains(path) || !watcher_.addPath(name)) return false;
    watched_.insert(path);
    return true;
  }

  // Watches every folder and log; imports the logs not seen before and those left to do.
  void Rescan() {
    std::vector<std::string> present;
    for (const std::string& folder : folders_) {
      const bool there = std::filesystem::is_directory(folder);
      if (!there && !missing_.contains(folder)) {
        std::fprintf(stderr,
                     "quolar-viewer: the watched folder %s is missing (it is watched for)\n",
                     telemetry::Escaped(folder).c_str());
        missing_.insert(folder);
      } else if (there && missing_.erase(folder) > 0) {
        std::fprintf(stderr, "quolar-viewer: the watched folder %s is back\n",
                     telemetry::Escaped(folder).c_str());
      }
      if (!there) continue;
      present.push_back(folder);
      Watch(folder);
      QDirIterator folders(QString::fromStdString(folder), QDir::Dirs | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
      while (folders.hasNext()) Watch(folders.next().toStdString());
    }
    // Paths a removed file or folder left: watched again once they are there again.
    const QStringList still = watcher_.files() + watcher_.directories();
    std::set<std::string> kept;
    for (const QString& path : still) kept.insert(path.toStdString());
    std::erase_if(watched_, [&kept](const std::string& path) { return !kept.contains(path); });

    const archive::FoundLogs found = archive::FindRealtimeLogs(present);
    for (const std::string& log : found.realtimeLogs) {
      for (const telemetry::LogType& type : telemetry::LogTypes()) {
        const std::string path = telemetry::PathInSet(type, log);
        if (type.layout == telemetry::RecordLayout::Entry) ownerOf_[path] = log;
        // A log or sibling that appeared (or was made again) is read from its start.
        if (std::filesystem::exists(path) && Watch(path)) pending_.insert(log);
      }
      known_.insert(log);
    }
    if (!pending_.empty()) ImportPending();
  }

  void FileChanged(const std::string& path) {
    const auto owner = ownerOf_.find(path);
    const std::string log = owner != ownerOf_.end() ? owner->second : path;
    if (!known_.contains(log)) return;
    pending_.insert(log);
    // A file replaced is no longer watched: its folder's change watches it again.
    if (!watcher_.files().contains(QString::fromStdString(path))) watched_.erase(path);
    if (!importSoon_.isActive()) importSoon_.start();
  }

  void ImportPending() {
    if (pending_.empty() || stopWanted.load()) return;
    const std::vector<std::string> logs(pending_.begin(), pending_.end());
    pending_.clear();
    try {
      const archive::ImportSummary summary = archive_.ImportLogs(logs, options_, listener_);
      for (const archive::SkippedFile& skipped : summary.skipped) {
        if (skipped.line == 0) continue;  // a sibling not written yet is no fault
        std::fprintf(stderr, "quolar-viewer: %s line %llu skipped: %s\n",
                     telemetry::Escaped(skipped.file).c_str(),
                     static_cast<unsigned long long>(skipped.line), skipped.reason.c_str());
      }
      if (fault_) std::fprintf(stderr, "quolar-viewer: importing again\n");
      fault_ = false;
    } catch (const archive::DatabaseError& error) {
      // Every file finished before is in the archive; the rest is tried again.
      if (!fault_) {
        std::fprintf(stderr, "quolar-viewer: the import stopped: %s (trying again)\n",
                     error.what());
      }
      fault_ = true;
      pending_.insert(logs.begin(), logs.end());
    }
  }

  archive::Archive& archive_;
  std::vector<std::string> folders_;
  archive::ImportOptions options_;
  WatchListener listener_;
  QFileSystemWatcher watcher_;
  QTimer importSoon_;
  QTimer rescan_;
  QTimer sweep_;
  std::set<std::string> watched_;
  std::set<std::string> missing_;
  std::set<std::string> known_;                 // real-time logs seen
  std::map<std::string, std::string> ownerOf_;  // a sibling's real-time log
  std::set<std::string> pending_;               // real-time logs to import
  bool fault_ = false;
};

}  // namespace

int RunStationWatch(archive::Archive& archive, const std::vector<std::string>& folders,
                    const archive::ImportOptions& options) {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "quolar-viewer: cannot watch for a stop signal\n");
    return 1;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::exit(0);
  });
  StationWatch watch(archive, folders, options);
  const int code = stopWanted.load() ? 0 : QCoreApplication::exec();
  std::fprintf(stderr, "quolar-viewer: stopped; every file read to its end is in the archive\n");
  return code;
}

}  // namespace app
