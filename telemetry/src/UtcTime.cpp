/*
 * Converts between seconds since 1970-01-01 UTC and ISO-style text, using the proleptic Gregorian
 * calendar and no leap seconds. ParseUtcTime checks each field in turn and turns the date into a
 * day count with DaysFromCivil. IsoUtcTime and PlainUtcTime go the other way through SplitTime and
 * CivilFromDays, rounding to milliseconds.
 */
#include "telemetry/UtcTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace telemetry {
namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March so the leap day falls last; e.g. 1970-01-01 gives year 1969, era
  // 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  // Rounds down, not toward zero, so years before 0 land in the right 400-year era.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct Civil {
  int64_t year;
  int month;
  int day;
};

Civil CivilFromDays(int64_t days) {
  days += 719468;
  // The same rounding down for negative day counts; 146097 is the number of days in 400 Gregorian
  // years.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthPart = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthPart + 2) / 5 + 1);
  const int month = static_cast<int>(monthPart < 10 ? monthPart + 3 : monthPart - 9);
  // January and February belong to the next calendar year in the March-based count.
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool LeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12; ParseUtcTime checks it before calling.
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// Reads exactly n digits at pos.
bool Digits(std::string_view text, size_t& pos, int n, int& value) {
  // On failure pos is left unmoved, though value may hold some of the digits.
  if (pos + n > text.size()) return false;
  value = 0;
  for (int i = 0; i < n; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += n;
  return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A time split into its parts, the second rounded to milliseconds.
struct Parts {
  Civil date;
  int hour, minute, second, millisecond;
};

Parts SplitTime(double seconds) {
  // Rounding to milliseconds first lets 59.9996 s carry into the next minute instead of printing
  // as 60.
  const auto milliseconds = static_cast<int64_t>(std::llround(seconds * 1000.0));
  int64_t days = milliseconds / 86400000;
  int64_t inDay = milliseconds % 86400000;
  // Truncating division gives a negative remainder before 1970; e.g. -1 ms gives days -1 and
  // 86399999 ms, which is 1969-12-31 23:59:59.999.
  if (inDay < 0) {
    inDay += 86400000;
    --days;
  }
  return {CivilFromDays(days), static_cast<int>(inDay / 3600000),
          static_cast<int>(inDay / 60000 % 60), static_cast<int>(inDay / 1000 % 60),
          static_cast<int>(inDay % 1000)};
}

}  // namespace

std::optional<double> ParseUtcTime(std::string_view text) {
  text = TrimBlanks(text);
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
      !Expect(text, pos, '-') || !Digits(text, pos, 2, day)) {
    return std::nullopt;
  }
  // The date and the time are split by exactly one space or T.
  if (pos >= text.size() || (text[pos] != ' ' && text[pos] != 'T')) return std::nullopt;
  ++pos;
  if (!Digits(text, pos, 2, hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minute) ||
      !Expect(text, pos, ':') || !Digits(text, pos, 2, second)) {
    return std::nullopt;
  }
  double fraction = 0.0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    double scale = 0.1;
    const size_t first = pos;
    // Any number of fraction digits is read, each worth a tenth of the one before; a dot with no
    // digit after it is refused.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, scale /= 10) {
      fraction += (text[pos] - '0') * scale;
    }
    if (pos == first) return std::nullopt;
  }
  const std::string_view rest = text.substr(pos);
  // After the seconds only nothing, "Z", or "UTC" after blanks is accepted; no other offset.
  if (!rest.empty() && rest != "Z" && TrimBlanks(rest) != "UTC") return std::nullopt;
  // Year 0 and second 60 are refused; the fields cannot be negative because they are read as
  // digits.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  const int64_t days = DaysFromCivil(year, month, day);
  // E.g. "2017-03-02T12:04:10Z" gives 17227 days and 43450 seconds into the day, so 1488456250.
  return static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second) + fraction;
}

std::string IsoUtcTime(double seconds) {
  // Beyond the years 1..9999 that a time label can name there is nothing to write.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 3e11) return {};
  const Parts p = SplitTime(seconds);
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d",
                                   static_cast<long long>(p.date.year), p.date.month, p.date.day,
                                   p.hour, p.minute, p.second);
  std::string iso(text, static_cast<size_t>(length));
  // Milliseconds are written only when not zero, so a whole second ends as "12:04:10Z".
  if (p.millisecond != 0) {
    std::snprintf(text, sizeof text, ".%03d", p.millisecond);
    iso += text;
  }
  return iso + "Z";
}

std::string PlainUtcTime(double seconds) {
  std::string iso = IsoUtcTime(seconds);
  if (iso.empty()) return iso;
  // E.g. 1488456250.5 becomes "2017-03-02 12:04:10.500"; the empty text for an out-of-range time
  // passes through unchanged.
  iso[iso.find('T')] = ' ';
  iso.pop_back();  // the Z
  return iso;
}

}  // namespace telemetry
