/*
 * Tests reading and writing UTC time labels as seconds from the Unix epoch. Times lie on a
 * continuous axis without leap seconds, for years 1 to 9999.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "telemetry/UtcTime.h"

using telemetry::IsoUtcTime;
using telemetry::ParseUtcTime;
using telemetry::PlainUtcTime;

TEST(UtcTime, ReadsTimeLabelsAsUtcSeconds) {
  const struct {
    const char* text;
    double seconds;
  } good[] = {
      {"2017-03-02 12:04:10", 1488456250},
      {"2017-03-02T12:04:10", 1488456250},
      {"2017-03-02 12:04:10Z", 1488456250},
      {"2017-03-02 12:04:10 UTC", 1488456250},
      {"  2017-03-02 12:04:10\t", 1488456250},
      {"2017-03-02 12:04:10.25", 1488456250.25},
      {"1970-01-01 00:00:00", 0},
      {"1969-12-31 23:59:59", -1},
      {"2000-02-29 23:59:59", 951868799},  // a leap day of a 400th year
      {"0001-01-01 00:00:00", -62135596800},
      {"9999-12-31 23:59:59", 253402300799},
  };
  // Accepted forms join date and time by a space or T, allow an optional Z or " UTC", allow
  // whitespace around, and take a fractional second.
  for (const auto& c : good) {
    const std::optional<double> seconds = ParseUtcTime(c.text);
    ASSERT_TRUE(seconds.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*seconds, c.seconds) << c.text;
  }
}

TEST(UtcTime, RefusesWhatIsNoTime) {
  const char* bad[] = {
      "",
      "W1",
      "12:04:10",
      "2017-03-02",
      "2017-03-02 12:04",
      "2017-3-2 12:04:10",
      "17-03-02 12:04:10",
      "2017/03/02 12:04:10",
      "2017-03-02_12:04:10",
      "2017-03-02 12:04:10 CET",
      "2017-03-02 12:04:10.",
      "2017-03-02 12:04:10x",
      "2017-02-29 12:00:00",  // not a leap year
      "1900-02-29 12:00:00",  // a 100th year is none either
      "2017-04-31 12:00:00",
      "2017-13-01 12:00:00",
      "2017-00-10 12:00:00",
      "2017-03-00 12:00:00",
      "0000-01-01 00:00:00",
      "2017-03-02 24:00:00",
      "2017-03-02 12:60:00",
      "2017-03-02 23:59:60",  // a leap second has no place on a continuous axis
      "2017-03-02 1a:04:10",
      "-017-03-02 12:04:10",
  };
  // Refused: fields without two digits, years not of four digits or year 0, impossible days, hour
  // 24, minute or second 60, other zones, and a dot with no digits or trailing text.
  for (const char* text : bad) EXPECT_FALSE(ParseUtcTime(text).has_value()) << text;
}

TEST(UtcTime, WritesIso8601AndThePlainForm) {
  EXPECT_EQ(IsoUtcTime(1488456250), "2017-03-02T12:04:10Z");
  EXPECT_EQ(IsoUtcTime(1488456250.25), "2017-03-02T12:04:10.250Z");
  EXPECT_EQ(IsoUtcTime(-1), "1969-12-31T23:59:59Z");
  EXPECT_EQ(IsoUtcTime(951868799), "2000-02-29T23:59:59Z");
  EXPECT_EQ(IsoUtcTime(-62135596800), "0001-01-01T00:00:00Z");
  // NaN and a time past year 9999 give an empty text.
  EXPECT_EQ(IsoUtcTime(std::nan("")), "");
  EXPECT_EQ(IsoUtcTime(1e300), "");
  EXPECT_EQ(PlainUtcTime(1488456250), "2017-03-02 12:04:10");
  // Every day of four years reads back as written.
  for (double t = 1483228800; t < 1483228800 + 4 * 365.25 * 86400; t += 86400 + 3661) {
    EXPECT_EQ(ParseUtcTime(IsoUtcTime(t)), t) << IsoUtcTime(t);
  }
}
