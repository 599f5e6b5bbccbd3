/*
 * Chooses where conf.ini is read from and where snapshots go by default; both build a folder's
 * path with WithSeparator, which adds a single "/" to a folder that lacks one at its end.
 */
#include "config/Locations.h"

namespace config {
namespace {

// An empty folder stays empty, so a name added to it stays bare.
std::string WithSeparator(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

}  // namespace

std::string ConfigurationFilePath(const std::vector<std::string>& folders,
                                  const std::function<bool(const std::string& path)>& isFile) {
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;  // an unknown folder, not the working directory
    const std::string path = WithSeparator(folder) + "conf.ini";
    if (isFile(path)) return path;
  }
  // Example: for {"/opt/q", "/home/u/.config"} with no conf.ini in either, the result is
  // "/opt/q/conf.ini"; an empty first folder gives "conf.ini".
  return folders.empty() ? std::string("conf.ini") : WithSeparator(folders.front()) + "conf.ini";
}

std::string DefaultImagePath(const std::string& programFolder, bool programFolderWritable,
                             const std::string& picturesFolder) {
  // Without a pictures folder the program's folder is used even when it cannot be written.
  if (programFolderWritable || picturesFolder.empty()) return WithSeparator(programFolder);
  return WithSeparator(picturesFolder);
}

}  // namespace config
