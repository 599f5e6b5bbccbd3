#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>
#include <string>
#include <vector>

namespace viewer {

// What was dropped on the window: real-time logs (*rt*.log files) to open, and the names of
// everything else, which is left alone.
struct DroppedFiles {
  std::vector<std::string> logs;
  QStringList refused;
};

DroppedFiles SortDroppedFiles(const QList<QUrl>& urls);

}  // namespace viewer
