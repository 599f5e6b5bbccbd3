/*
 * Reads limits files into Limits. ReadLimitsFile feeds each line of the file to a LimitsParser,
 * which keeps the section being read, resolving its name through the field catalogue first and the
 * given channel names second, and writes each accepted key into that section's FieldLimits; Result
 * then hands over the limits with the faults noted. Number and KeyMember turn a line's value and
 * key into a double and a member pointer, and OutOfOrder checks a new value against the limits the
 * section already holds, using kLimitOrder. FieldLimits::StateOf and the Limits lookups serve
 * whoever reads the result.
 */
#include "config/Limits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "telemetry/EscapedText.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/LineReader.h"
#include "telemetry/TextTrim.h"

namespace config {
namespace {

// A whole text as a finite number in the C locale's form ("-12.5", "+3", "1e3").
std::optional<double> Number(std::string_view text) {
  // from_chars takes no leading "+", so one is dropped first; "+" alone then becomes empty and is
  // refused, and "++3" still fails.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which the finite check turns away.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

using LimitMember = std::optional<double> FieldLimits::*;

// Keys are compared exactly, so the caller lowercases them first; nullptr marks an unknown key.
LimitMember KeyMember(std::string_view key) {
  static constexpr struct {
    std::string_view key;
    LimitMember member;
  } kKeys[] = {{"warn_low", &FieldLimits::warnLow},
               {"warn_high", &FieldLimits::warnHigh},
               {"alarm_low", &FieldLimits::alarmLow},
               {"alarm_high", &FieldLimits::alarmHigh}};
  for (const auto& k : kKeys) {
    if (k.key == key) return k.member;
  }
  return nullptr;
}

std::string Quoted(std::string_view text) { return "\"" + telemetry::Escaped(text) + "\""; }

// The limits from the lowest to the highest: a warning lies inside its alarm, a low limit below
// its high one. Limits out of this order would leave no value normal, or make warnings that an
// alarm always outranks.
constexpr struct {
  std::string_view key;
  LimitMember member;
} kLimitOrder[] = {{"alarm_low", &FieldLimits::alarmLow},
                   {"warn_low", &FieldLimits::warnLow},
                   {"warn_high", &FieldLimits::warnHigh},
                   {"alarm_high", &FieldLimits::alarmHigh}};

std::string NumberText(double value) {
  // The shortest text of a double fits in 32 characters; a failed conversion gives an empty text.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// Why a limit set to value would stand out of order with the field's other limits; empty when
// it would not.
std::string OutOfOrder(const FieldLimits& limits, LimitMember member, double value) {
  // KeyMember only returns members listed in kLimitOrder, so the search always stops within its
  // four entries.
  size_t at = 0;
  while (kLimitOrder[at].member != member) ++at;
  // A limit earlier in the order must be at most value and a later one at least value; equal
  // values pass. Example: with alarm_low = 5, warn_low = 3 finds 5 <= 3 false and reports
  // "warn_low = 3 is below alarm_low = 5". Only the first conflict in the order is told.
  for (size_t other = 0; other < std::size(kLimitOrder); ++other) {
    const std::optional<double>& limit = limits.*kLimitOrder[other].member;
    if (other == at || !limit) continue;
    const bool below = other < at;
    if (below ? *limit <= value : value <= *limit) continue;
    return std::string(kLimitOrder[at].key) + " = " + NumberText(value) + " is " +
           (below ? "below " : "above ") + std::string(kLimitOrder[other].key) + " = " +
           NumberText(*limit) + " (alarm_low <= warn_low <= warn_high <= alarm_high)";
  }
  return {};
}

}  // namespace

LimitState FieldLimits::StateOf(double value) const {
  // Alarm limits are checked first, so a value past both an alarm and a warning limit is an alarm;
  // a value equal to a limit is inside it.
  if ((alarmLow && value < *alarmLow) || (alarmHigh && value > *alarmHigh)) {
    return LimitState::Alarm;
  }
  if ((warnLow && value < *warnLow) || (warnHigh && value > *warnHigh)) return LimitState::Warning;
  return LimitState::Normal;
}

const FieldLimits* Limits::Of(int index) const {
  const auto it = fields.find(index);
  return it == fields.end() ? nullptr : &it->second;
}

const FieldLimits* Limits::OfChannel(std::string_view name) const {
  const auto it = channels.find(name);
  return it == channels.end() ? nullptr : &it->second;
}

void LimitsParser::Fault(std::string what) { result_.faults.push_back({number_, std::move(what)}); }

void LimitsParser::Line(std::string_view line) {
  // Every line is counted, blank and comment lines too, so each fault carries the line's number in
  // the file.
  ++number_;
  line = telemetry::TrimBlanksAndTabs(line);
  if (line.empty() || line.front() == '#' || line.front() == ';') return;

  if (line.front() == '[') {
    section_ = nullptr;
    inBadSection_ = true;  // until the name proves good; its keys are then passed over quietly
    // Example: "[PanelVoltX" is a fault, and the section stays bad, so its keys are passed over
    // without faults of their own.
    if (line.back() != ']') return Fault("a section name needs a closing \"]\"");
    const std::string_view name = telemetry::TrimBlanksAndTabs(line.substr(1, line.size() - 2));
    const telemetry::FieldEntry* entry = telemetry::FieldCatalogue::FindByName(name);
    // A name the catalogue knows is always a field, even when a channel has the same name.
    if (entry == nullptr &&
        std::find(channelNames_.begin(), channelNames_.end(), name) != channelNames_.end()) {
      // try_emplace keeps what an earlier section of the same name set, so a repeated section adds
      // to it.
      section_ = &result_.limits.channels.try_emplace(std::string(name)).first->second;
      inBadSection_ = false;
      return;
    }
    if (entry == nullptr) {
      return Fault("unknown field " + Quoted(name) +
                   " (real-time fields by caption, others as WOD:<caption> or HRD:<caption>)");
    }
    if (!entry->charted) return Fault(Quoted(name) + " has no value to limit");
    inBadSection_ = false;
    // An empty section still names the field.
    section_ = &result_.limits.fields.try_emplace(entry->index).first->second;
    return;
  }

  const size_t equals = line.find('=');
  // A line without "=" is a fault even inside a bad section.
  if (equals == std::string_view::npos) return Fault("expected key = value or [field]");
  // Keys of a bad section are passed over quietly, so one bad name gives one fault.
  if (inBadSection_) return;
  if (section_ == nullptr) return Fault("a limit before the first [field] section");
  // The key is lowercased, so "WARN_LOW" counts as warn_low.
  const std::string key =
      telemetry::AsciiLower(telemetry::TrimBlanksAndTabs(line.substr(0, equals)));
  const LimitMember member = KeyMember(key);
  if (member == nullptr) {
    return Fault("unknown key " + Quoted(key) + " (warn_low, warn_high, alarm_low or alarm_high)");
  }
  const std::string_view text = telemetry::TrimBlanksAndTabs(line.substr(equals + 1));
  const std::optional<double> value = Number(text);
  if (!value) return Fault(Quoted(text) + " is not a number");
  FieldLimits& limits = *section_;
  // The value is checked before it is written, so a refused line leaves the earlier value; setting
  // the same key again is checked only against the other three.
  if (std::string why = OutOfOrder(limits, member, *value); !why.empty()) return Fault(why);
  limits.*member = *value;
}

LimitsResult ReadLimitsFile(const std::string& path, std::vector<std::string> channelNames) {
  telemetry::LineReader reader(path);
  // A file that cannot be opened gives an error and neither limits nor faults.
  if (!reader.IsOpen()) return {{}, {}, "cannot read " + telemetry::Escaped(path)};
  LimitsParser parser(std::move(channelNames));
  std::string_view line;
  while (reader.Next(line)) parser.Line(line);
  return std::move(parser).Result();
}

std::string DescribeFaults(const std::string& path, const std::vector<LimitsFault>& faults) {
  // Only "/" is taken as a separator when naming the file.
  const size_t slash = path.find_last_of('/');
  const std::string name =
      telemetry::Escaped(slash == std::string::npos ? path : path.substr(slash + 1));
  std::string text;
  for (const LimitsFault& fault : faults) {
    // Faults are joined by line breaks with none at the end; no faults give an empty text.
    if (!text.empty()) text += '\n';
    text += name + " line " + std::to_string(fault.line) + ": " + fault.what;
  }
  return text;
}

}  // namespace config
