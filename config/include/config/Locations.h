#pragma once

#include <functional>
#include <string>
#include <vector>

namespace config {

// The conf.ini to read: the one in the first folder that holds one (the program's folder comes
// first, then the user's and the system's configuration folders, then the installed default).
// When none does, the program's folder's, so that the missing file is reported there.
std::string ConfigurationFilePath(const std::vector<std::string>& folders,
                                  const std::function<bool(const std::string& path)>& isFile);

// ImagePath before conf.ini is read: the program's folder, unless the program is installed where
// its user cannot write; then the user's pictures folder (when there is one).
std::string DefaultImagePath(const std::string& programFolder, bool programFolderWritable,
                             const std::string& picturesFolder);

}  // namespace config
