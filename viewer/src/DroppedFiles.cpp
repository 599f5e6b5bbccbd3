/*
 * Splits dropped URLs into local files whose names match *rt*.log, kept as paths to open, and
 * everything else. The rest are kept by file name, or by the URL text for anything that is not a
 * local file.
 */
#include "DroppedFiles.h"

#include <QDir>
#include <QFileInfo>

namespace viewer {

DroppedFiles SortDroppedFiles(const QList<QUrl>& urls) {
  DroppedFiles dropped;
  for (const QUrl& url : urls) {
    const QString path = url.toLocalFile();
    if (!path.isEmpty() && QFileInfo(path).isFile() &&
        QDir::match(QStringLiteral("*rt*.log"), QFileInfo(path).fileName())) {
      dropped.logs.push_back(path.toStdString());
    } else {
      dropped.refused << (path.isEmpty() ? url.toString() : QFileInfo(path).fileName());
    }
  }
  return dropped;
}

}  // namespace viewer
