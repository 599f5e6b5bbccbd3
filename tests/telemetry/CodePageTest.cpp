#include <gtest/gtest.h>

#include "telemetry/CodePage.h"

using telemetry::CodePage;
using telemetry::DecodeCodePage;
using telemetry::EncodeCodePage;

TEST(CodePage, DecodesArabicAndWesternBytes) {
  EXPECT_EQ(DecodeCodePage(CodePage::Windows1256, "\xC7\xE1"), "ال");
  EXPECT_EQ(DecodeCodePage(CodePage::Windows1252, "Caf\xE9 \x80"), "Café €");
  EXPECT_EQ(DecodeCodePage(CodePage::Windows1252, "plain"), "plain");
}

TEST(CodePage, UndefinedWesternBytesKeepTheRestOfTheText) {
  // 81, 8D, 8F, 90 and 9D are undefined in code page 1252
  EXPECT_EQ(DecodeCodePage(CodePage::Windows1252,
                           "a\x81"
                           "b\x9D"
                           "c"),
            "a\u0081b\u009Dc");
}

TEST(CodePage, EncodingRoundTrips) {
  const std::string arabic = "مرحبا من الفضاء";
  EXPECT_EQ(DecodeCodePage(CodePage::Windows1256, EncodeCodePage(CodePage::Windows1256, arabic)),
            arabic);
  EXPECT_EQ(EncodeCodePage(CodePage::Windows1252, "ال"), "??");
}
