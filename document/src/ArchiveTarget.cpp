/*
 * Gives the default archive path: a fixed file name under the user's writable generic data folder.
 */
#include "document/ArchiveTarget.h"

#include <QStandardPaths>

namespace document {

QString DefaultArchiveTarget() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         "/quolar-viewer/archive.sqlite";
}

}  // namespace document
