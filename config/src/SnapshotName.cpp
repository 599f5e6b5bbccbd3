/*
 * Builds a snapshot's file name from the image folder and the path of the log last read.
 */
#include "config/SnapshotName.h"

#include <algorithm>

namespace config {
namespace {

// 1-based position of the last c in text, 0 when there is none.
size_t LastPosition(const std::string& text, char c) {
  const size_t at = text.rfind(c);
  return at == std::string::npos ? 0 : at + 1;
}

}  // namespace

std::string SnapshotName(const std::string& imagePath, const std::string& currentLogPath,
                         char separator) {
  const size_t b = LastPosition(currentLogPath, separator);
  const size_t d = LastPosition(currentLogPath, '.');
  // The count is a position in the whole path used as a length. Example: for "/logs/pass 1.bin", b
  // is 6 and d is 13, so substr(6, 14) takes the rest, "pass 1.bin".
  const std::string part = currentLogPath.substr(std::min(b, currentLogPath.size()), d + 1);
  std::string name = imagePath + "tavrune_" + part;
  // Blanks are removed after the join, so those of imagePath go too.
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  const std::string from = "tavrunebin";
  // The search resumes three characters on, just past the "bmp" written, so what was put in is not
  // searched again.
  for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + 3)) {
    name.replace(at, from.size(), "bmp");
  }
  return name;
}

}  // namespace config
