#include "document/FileWatch.h"

#include <QFileInfo>

namespace document {
namespace {

// A watcher event waits this long, so that a burst of writes is taken in one look.
constexpr int kSettleMilliseconds = 20;

}  // namespace

FileWatch::FileWatch(QObject* parent, int fallbackMilliseconds) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, &FileWatch::mayHaveChanged);
  fallback_.setInterval(fallbackMilliseconds);
  connect(&fallback_, &QTimer::timeout, this, &FileWatch::mayHaveChanged);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Soon(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Soon(); });
}

void FileWatch::Watch(const std::vector<std::string>& paths) {
  paths_ = paths;
  // A replaced file drops out of the watcher and a missing one cannot be watched yet: they are
  // added again whenever they can be, and their folder's change brings them in meanwhile.
  const QStringList watched = watcher_.files() + watcher_.directories();
  QStringList add;
  for (const std::string& path : paths_) {
    const QString file = QString::fromStdString(path);
    const QString folder = QFileInfo(file).absolutePath();
    for (const QString& candidate : {file, folder}) {
      if (QFileInfo::exists(candidate) && !watched.contains(candidate) && !add.contains(candidate))
        add << candidate;
    }
  }
  if (!add.isEmpty()) watcher_.addPaths(add);
}

void FileWatch::Start() { fallback_.start(); }

void FileWatch::Stop() {
  fallback_.stop();
  settle_.stop();
  const QStringList watched = watcher_.files() + watcher_.directories();
  if (!watched.isEmpty()) watcher_.removePaths(watched);
}

void FileWatch::Soon() {
  if (fallback_.isActive() && !settle_.isActive()) settle_.start();
}

}  // namespace document
