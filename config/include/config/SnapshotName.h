#pragma once

#include <string>

namespace config {

// The file a window snapshot is written to: imagePath, "tavrune_" and the last log's file name
// (as many characters as the position of its last "." plus one), every blank removed and every
// "tavrunebin" turned into "bmp".
std::string SnapshotName(const std::string& imagePath, const std::string& currentLogPath,
                         char separator = '/');

}  // namespace config
