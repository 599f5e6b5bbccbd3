/*
 * Checks that Escaped leaves printable text and valid UTF-8 as it is. It writes control characters
 * and bytes that form no valid UTF-8 character as lower-case \xNN escapes, and it is idempotent.
 */
#include <gtest/gtest.h>

#include <string>

#include "telemetry/EscapedText.h"

using namespace std::string_literals;

TEST(EscapedText, ControlCharactersAndBytesOfNoCharacter) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"pass_rt.log", "pass_rt.log"},
      {"C:\\logs\\a b.log", "C:\\logs\\a b.log"},  // backslashes stay: shown twice, the same
      {"Temp\xC3\xA9 \xD8\xB9 \xE2\x82\xAC \xF0\x9F\x9B\xB0",
       "Temp\xC3\xA9 \xD8\xB9 \xE2\x82\xAC \xF0\x9F\x9B\xB0"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"A\0B"s, "A\\x00B"},
      {"tab\tline\nend\r\x7f", "tab\\x09line\\x0aend\\x0d\\x7f"},
      {"C1 \xC2\x9B[2J", "C1 \\xc2\\x9b[2J"},                   // CSI as a character
      {"\x9B[2J \xff\xfe", "\\x9b[2J \\xff\\xfe"},              // bytes that start no character
      {"\xC3", "\\xc3"},                                        // cut short
      {"\xC0\xAF \xE0\x80\xAF", "\\xc0\\xaf \\xe0\\x80\\xaf"},  // overlong
      {"\xED\xA0\x80 \xF4\x90\x80\x80",
       "\\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},  // surrogate, too large
  };
  for (const auto& c : cases) {
    EXPECT_EQ(telemetry::Escaped(c.text), c.shown) << c.shown;
    // Escaping twice must match escaping once: backslashes are never escaped, and the escapes it
    // writes are printable, so a second pass finds nothing to change.
    EXPECT_EQ(telemetry::Escaped(telemetry::Escaped(c.text)), c.shown) << c.shown;
  }
}
