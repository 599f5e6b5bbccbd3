#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

// How a value stands against its field's limits.
enum class LimitState { Normal, Warning, Alarm };

// The safe range of one field; any of the four limits may be missing. A value equal to a limit is
// inside it.
struct FieldLimits {
  std::optional<double> warnLow;
  std::optional<double> warnHigh;
  std::optional<double> alarmLow;
  std::optional<double> alarmHigh;

  LimitState StateOf(double value) const;
  bool operator==(const FieldLimits&) const = default;
};

// Limits by the field's selector index, and of computed channels by the channel's name.
struct Limits {
  std::map<int, FieldLimits> fields;
  std::map<std::string, FieldLimits, std::less<>> channels;
  const FieldLimits* Of(int index) const;
  const FieldLimits* OfChannel(std::string_view name) const;
  bool Empty() const { return fields.empty() && channels.empty(); }
};

// A line of a limits file that was left out, and why.
struct LimitsFault {
  int line;  // from 1
  std::string what;
};

struct LimitsResult {
  Limits limits;
  std::vector<LimitsFault> faults;
  std::string error;  // the file could not be read at all
};

// Reads limits.ini line by line: "[<field>]" starts a field's section, where a field is named as
// the catalogue names it ("PanelVoltX", "WOD:Temp PA", "HRD:Magnetometer +X"); then
// "warn_low = <number>" and its kin set the limits, which must keep the order alarm_low <=
// warn_low <= warn_high <= alarm_high: a limit that breaks it is a faulty line. Blank lines and
// lines starting with "#" or ";" are comments. A faulty line is noted and left out; every other
// line still counts. A section may also name one of the computed channels given, which no field
// is named as.
class LimitsParser {
 public:
  explicit LimitsParser(std::vector<std::string> channelNames = {})
      : channelNames_(std::move(channelNames)) {}
  void Line(std::string_view line);
  LimitsResult Result() && { return std::move(result_); }

 private:
  void Fault(std::string what);

  LimitsResult result_;
  int number_ = 0;
  std::vector<std::string> channelNames_;
  // The section's limits; none before the first section or after a bad one.
  FieldLimits* section_ = nullptr;
  bool inBadSection_ = false;
};

// The limits of a file, whose sections may name the channels given; a missing file is reported
// in error.
LimitsResult ReadLimitsFile(const std::string& path, std::vector<std::string> channelNames = {});

// "limits.ini line 7: ...", one line a fault, the file named by its last path component.
std::string DescribeFaults(const std::string& path, const std::vector<LimitsFault>& faults);

}  // namespace config
