/*
 * Records, for each listed real-time log and its WOD and HRD sibling paths, whether the file
 * exists and its size. Check compares the files with what was recorded, reports growth and loss,
 * and records the new state, so each change is reported once.
 */
#include "FollowedFiles.h"

#include <QFileInfo>

#include "telemetry/LogSet.h"
#include "viewer/TextConversion.h"

namespace viewer {

void FollowedFiles::Remember(const std::vector<std::string>& fileList) {
  files_.clear();
  for (const std::string& entry : fileList) {
    for (const std::string& path :
         {entry, telemetry::WodPathFor(entry), telemetry::HrdPathFor(entry)}) {
      const QFileInfo info(FromUtf8(path));
      // A missing file is recorded with size 0.
      files_.push_back({path, info.exists(), info.exists() ? info.size() : 0});
    }
  }
}

FollowedFiles::Change FollowedFiles::Check() {
  Change change;
  for (File& file : files_) {
    const QFileInfo info(FromUtf8(file.path));
    const bool exists = info.exists();
    const qint64 size = exists ? info.size() : 0;
    // A file that appears, or grows from 100 to 150 bytes, sets grown; one Check can report growth
    // in some files and loss in others.
    if (exists && (!file.exists || size > file.size)) change.grown = true;
    if (file.exists && !exists) change.lost << FromUtf8(file.path) + " disappeared";
    // A file that shrinks, for example from 150 to 100 bytes, is reported as shrank.
    if (exists && file.exists && size < file.size) change.lost << FromUtf8(file.path) + " shrank";
    file.exists = exists;
    file.size = size;
  }
  return change;
}

}  // namespace viewer
