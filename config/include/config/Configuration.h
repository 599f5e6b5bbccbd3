#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace config {

// RECORDS: the slots of each record table, a whole number from 1 to kMaxRecords.
inline constexpr int32_t kDefaultRecords = 50000;
inline constexpr int32_t kMaxRecords = 5000000;

// What conf.ini can change.
struct Settings {
  std::string imagePath;  // folder text that snapshot names start with
  bool snapshotButtonShown = true;
  int32_t records = kDefaultRecords;
};

struct ConfigurationResult {
  Settings settings;
  std::string error;  // empty when the whole file was read
};

// Reads conf.ini's text over the given settings. A faulty line stops the reading; the lines
// before it still count. Keys and the SCREENSHOT value are matched without regard to case; the
// IMAGE_PATH value keeps its case. A RECORDS value that is not a whole number from 1 to
// kMaxRecords is a faulty line.
ConfigurationResult ParseConfiguration(std::string_view text, Settings settings);

// Reads the file at path; a file that cannot be read is reported like a faulty line.
ConfigurationResult ReadConfigurationFile(const std::string& path, Settings settings);

}  // namespace config
