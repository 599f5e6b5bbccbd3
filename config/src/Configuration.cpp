/*
 * Turns conf.ini text into Settings, starting from the settings passed in, which stay as they are
 * for every key the file does not give. ReadConfigurationFile reads the whole file in binary and
 * hands the text to ParseConfiguration, which walks it with ForEachLine. Each line that is not a
 * comment is split at its first "=" into an upper-cased key and a trimmed value; IMAGE_PATH,
 * SCREENSHOT and RECORDS set settings, and other keys are passed over. The first bad line stops
 * the walk with its message in error, and the settings set by earlier lines are kept.
 */
#include "config/Configuration.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "telemetry/EscapedText.h"

namespace config {
namespace {

// Only ASCII a to z are raised, so the bytes of UTF-8 characters pass unchanged.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Only spaces are trimmed; a tab stays part of the key or value.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Splits under the logs' line rule: CR LF, LF and CR each end a line.
template <typename Visit>
bool ForEachLine(std::string_view text, Visit visit) {
  size_t pos = 0;
  int number = 0;
  while (pos < text.size()) {
    const size_t end = text.find_first_of("\r\n", pos);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    // A visit that returns false ends the walk at once.
    if (!visit(++number, text.substr(pos, stop - pos))) return false;
    pos = stop + 1;
    if (end != std::string_view::npos && text[end] == '\r' && pos < text.size() &&
        text[pos] == '\n') {
      ++pos;
    }
  }
  return true;
}

// A whole number from 1 to kMaxRecords written with digits only, or nothing.
std::optional<int32_t> RecordsValue(std::string_view value) {
  // Digits are read one at a time, so "007" gives 7, and the walk stops as soon as the value
  // passes kMaxRecords, so a long digit string is refused before it grows further.
  if (value.empty()) return std::nullopt;
  int32_t records = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    records = records * 10 + (c - '0');
    if (records > kMaxRecords) return std::nullopt;
  }
  // "0" and "000" reach here as 0 and are refused.
  if (records < 1) return std::nullopt;
  return records;
}

}  // namespace

ConfigurationResult ParseConfiguration(std::string_view text, Settings settings) {
  ConfigurationResult result{std::move(settings), {}};
  if (text.empty()) {
    result.error = "conf.ini is empty: input past the end of the file";
    return result;
  }
  ForEachLine(text, [&result](int number, std::string_view line) {
    // A line is a comment only when "#" is its very first character; " #x" is read as a setting
    // and fails for want of "=".
    if (line.empty() || line.front() == '#') return true;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      result.error =
          "conf.ini line " + std::to_string(number) + " has no \"=\": " + telemetry::Escaped(line);
      return false;
    }
    // The split is at the first "=", so the value may itself hold "=" characters.
    const std::string key = Upper(TrimBlanks(line.substr(0, equals)));
    const std::string_view value = TrimBlanks(line.substr(equals + 1));
    if (key == "IMAGE_PATH") {
      result.settings.imagePath = std::string(value);
    } else if (key == "SCREENSHOT") {
      // Any value other than YES, in any case, hides the button.
      result.settings.snapshotButtonShown = Upper(value) == "YES";
    } else if (key == "RECORDS") {
      const std::optional<int32_t> records = RecordsValue(value);
      if (!records) {
        result.error = "conf.ini line " + std::to_string(number) +
                       ": RECORDS takes a whole number from 1 to " + std::to_string(kMaxRecords) +
                       ": " + telemetry::Escaped(value);
        return false;
      }
      result.settings.records = *records;
    }
    return true;
  });
  return result;
}

ConfigurationResult ReadConfigurationFile(const std::string& path, Settings settings) {
  // The path is UTF-8; through a u8 path it names the same file on Windows too.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  // A file that cannot be opened leaves the settings passed in untouched.
  if (!in) return {std::move(settings), "conf.ini not found: " + telemetry::Escaped(path)};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading to the end always sets the end-of-file state, so only the bad state marks a read that
  // failed.
  if (in.bad())
    return {std::move(settings), "conf.ini cannot be read: " + telemetry::Escaped(path)};
  return ParseConfiguration(text, std::move(settings));
}

}  // namespace config
