/*
 * Checks DecodeCodePage and EncodeCodePage for Windows code pages 1252 and 1256. It uses fixed
 * sample texts, a round trip through encoding, and every byte from 0x80 to 0xFF compared with a
 * table taken from iconv.
 */
#include <gtest/gtest.h>

#include "IconvReference.h"
#include "telemetry/CodePage.h"

using telemetry::CodePage;
using telemetry::DecodeCodePage;
using telemetry::EncodeCodePage;

TEST(CodePage, DecodesArabicAndWesternBytes) {
  EXPECT_EQ(DecodeCodePage(CodePage::Windows1256, "\xC7\xE1"), "ال");
  EXPECT_EQ(DecodeCodePage(CodePage::Windows1252, "Caf\xE9 \x80"), "Café €");
  // Plain ASCII passes through either code page unchanged.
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

// The build machine's iconv decides what each byte is, whichever converter this platform uses;
// the bytes iconv refuses keep their own C1 control.
TEST(CodePage, EveryUpperByteDecodesAsIconvDoes) {
  const struct {
    CodePage page;
    const char* const* reference;
  } pages[] = {{CodePage::Windows1252, kIconvCp1252}, {CodePage::Windows1256, kIconvCp1256}};
  for (const auto& [page, reference] : pages) {
    for (int b = 0x80; b <= 0xFF; ++b) {
      // The table starts at byte 0x80, and a null entry marks a byte that iconv refused.
      const char* iconv = reference[b - 0x80];
      // The UTF-8 form of the code point equal to the byte: 0x81 gives 0xC2 0x81, and 0x9D gives
      // 0xC2 0x9D.
      const std::string c1 = {static_cast<char>(0xC0 | (b >> 6)),
                              static_cast<char>(0x80 | (b & 0x3F))};
      EXPECT_EQ(DecodeCodePage(page, std::string(1, static_cast<char>(b))), iconv ? iconv : c1)
          << "code page " << (page == CodePage::Windows1256 ? 1256 : 1252) << ", byte " << b;
    }
  }
}
