/*
 * Tests the case-blind text order used to sort log remainders and file lists. It also checks that
 * the key derived from a text never orders two texts against TextLess.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "telemetry/TextOrder.h"

using telemetry::SortAsFileList;
using telemetry::TextLess;

TEST(TextOrder, OrdersAsTextWithoutRegardToCase) {
  // each entry sorts before the next
  const std::vector<std::string> ascending = {
      "", ",", ".5", "10,1", "12,", "123,", "9,1", "A", "b", "C,1", "header,x",
  };
  // A comma sorts before digits, so "10,1" < "12," < "123," < "9,1", and the empty text comes
  // first.
  for (size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_TRUE(TextLess(ascending[i], ascending[i + 1]))
        << ascending[i] << " < " << ascending[i + 1];
    EXPECT_FALSE(TextLess(ascending[i + 1], ascending[i]));
  }
  EXPECT_FALSE(TextLess("abc", "ABC"));
  EXPECT_FALSE(TextLess("ABC", "abc"));
}

TEST(TextOrder, FileListSortsFullPathsWhateverTheOrderTheyWerePicked) {
  std::vector<std::string> paths = {"/logs/C_rt.log", "/logs/a_rt.log", "/logs/B_rt.log"};
  SortAsFileList(paths);
  EXPECT_EQ(paths,
            (std::vector<std::string>{"/logs/a_rt.log", "/logs/B_rt.log", "/logs/C_rt.log"}));
}

TEST(TextOrder, KeysNeverContradictTheOrder) {
  const std::vector<std::string> texts = {
      "",          "a",        "A",   "ab",   "ab\x01", "abcdefgh",
      "abcdefghi", "abcdefgH", "9,1", "10,1", ",",      std::string("a\0b", 3),
      "\xff\xfe",  "Z_"};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      // Only one direction is checked, so texts may share a key where TextLess still orders them.
      // The texts include long shared prefixes, an embedded NUL and bytes above 0x7F.
      if (telemetry::TextOrderKey(a) < telemetry::TextOrderKey(b)) {
        EXPECT_TRUE(TextLess(a, b)) << a << " / " << b;
      }
    }
  }
}
