#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

namespace document {

// Tells when the files of a followed log set may have changed: the system's file watcher on
// each file and its folder, a short settling delay so that a burst of writes is one change, and
// a slow poll for what the watcher misses (a file replaced under it, or created later). Nothing
// is done while nothing changes.
class FileWatch : public QObject {
  Q_OBJECT

 public:
  explicit FileWatch(QObject* parent = nullptr, int fallbackMilliseconds = 2000);

  // Watches these files (and their folders) from now on, besides those watched already.
  void Watch(const std::vector<std::string>& paths);
  void Start();
  void Stop();
  bool Active() const { return fallback_.isActive(); }

 signals:
  void mayHaveChanged();

 private:
  void Soon();

  std::vector<std::string> paths_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  QTimer fallback_;
};

}  // namespace document
