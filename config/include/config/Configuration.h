#pragma once

#include <string>
#include <string_view>

namespace config {

// What conf.ini can change.
struct Settings {
  std::string imagePath;  // folder text that snapshot names start with
  bool snapshotButtonShown = true;
};

struct ConfigurationResult {
  Settings settings;
  std::string error;  // empty when the whole file was read
};

// Reads conf.ini's text over the given settings. A faulty line stops the reading; the lines
// before it still count. Keys and the SCREENSHOT value are matched without regard to case; the
// IMAGE_PATH value keeps its case.
ConfigurationResult ParseConfiguration(std::string_view text, Settings settings);

// Reads the file at path; a file that cannot be read is reported like a faulty line.
ConfigurationResult ReadConfigurationFile(const std::string& path, Settings settings);

}  // namespace config
