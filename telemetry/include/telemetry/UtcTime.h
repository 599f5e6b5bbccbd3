#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telemetry {

// Seconds since 1970-01-01 00:00:00 UTC of a time label "YYYY-MM-DD hh:mm:ss", as the receiving
// program writes them. Also taken: a "T" between date and time, a fraction of a second, a closing
// "Z" or " UTC", and blanks around the whole. Nothing when the text is no such time or names a
// date that does not exist (2017-02-29, 24:00:00).
std::optional<double> ParseUtcTime(std::string_view text);

// ISO 8601 in UTC: "2017-03-02T12:04:10Z", with milliseconds when the time has a fraction.
std::string IsoUtcTime(double seconds);

// The same as the logs write it: "2017-03-02 12:04:10".
std::string PlainUtcTime(double seconds);

}  // namespace telemetry
