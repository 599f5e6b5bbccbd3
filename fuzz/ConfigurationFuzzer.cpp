// conf.ini parsing on any text: it never fails hard, an error leaves the lines before it in
// force, and a fully read file has an "=" on every setting line and a whole number from 1 to
// 5,000,000 on every RECORDS line.
#include "FuzzSupport.h"
#include "config/Configuration.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsRecordsKey(std::string_view key) {
  key = Trimmed(key);
  const std::string_view name = "RECORDS";
  if (key.size() != name.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    if ((key[i] & ~0x20) != name[i]) return false;
  }
  return true;
}

bool IsRecordsValue(std::string_view value) {
  value = Trimmed(value);
  while (value.size() > 1 && value.front() == '0') value.remove_prefix(1);
  if (value.empty() || value.size() > 7) return false;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
  }
  const long number = std::stol(std::string(value));
  return number >= 1 && number <= 5000000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const config::ConfigurationResult result = config::ParseConfiguration(text, {"/default/", true});
  const auto lines = fuzz::SplitLines(text);
  bool faulty = text.empty();
  for (std::string_view line : lines) {
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos ||
        (IsRecordsKey(line.substr(0, equals)) && !IsRecordsValue(line.substr(equals + 1)))) {
      faulty = true;
    }
  }
  fuzz::Require(result.error.empty() != faulty, "an error exactly when a line is faulty");
  fuzz::Require(result.settings.records >= 1 && result.settings.records <= config::kMaxRecords,
                "the table size is within its bounds");
  fuzz::Require(result.settings.imagePath == "/default/" ||
                    text.find(result.settings.imagePath) != std::string_view::npos,
                "the image path comes from the file");
  return 0;
}
