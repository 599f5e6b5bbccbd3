/*
 * Checks DecodeFitterMessage, which turns a hex payload into the text of a frame's slot in
 * FitterMessages. A payload starts with a six-byte language tag in hex that sets the charset and
 * reading direction; the rest is text bytes. A leading FF marks a debug frame. Every call adds one
 * line to a diagnostic list capped at kDiagnosticLimit, which keeps the newest lines. Rejected
 * payloads leave slots untouched but are still logged.
 */
#include <gtest/gtest.h>

#include <deque>

#include "telemetry/CodePage.h"
#include "telemetry/FitterMessage.h"

using namespace telemetry;

namespace {

// Upper-case hex, two digits per byte: 'a' (0x61) gives "61".
std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Six tag bytes, the trailing blank included, make 12 hex digits ahead of the text.
const std::string kArabicTag = Hex("ar-SA ");
const std::string kEnglishTag = Hex("en-GB ");

}  // namespace

TEST(FitterMessage, DecodesArabicAndEnglishIntoTheFramesSlot) {
  FitterMessages messages;
  EXPECT_TRUE(DecodeFitterMessage(18, kArabicTag + "C7E1", messages));
  EXPECT_EQ(messages.Slot(18).text, "ال");
  EXPECT_EQ(messages.Slot(18).charset, FitterCharset::Arabic);
  EXPECT_EQ(messages.Slot(18).direction, ReadingDirection::RightToLeft);

  EXPECT_TRUE(DecodeFitterMessage(17, kEnglishTag, messages));  // tag alone: an empty message
  EXPECT_EQ(messages.Slot(17).text, "");
  EXPECT_EQ(messages.Slot(17).charset, FitterCharset::Western);
  EXPECT_EQ(messages.Slot(17).direction, ReadingDirection::LeftToRight);

  DecodeFitterMessage(21, kEnglishTag + Hex("first"), messages);
  DecodeFitterMessage(21, kEnglishTag + Hex("Caf\xE9"), messages);
  // A second message to the same slot replaces the first rather than appending to it.
  EXPECT_EQ(messages.Slot(21).text, "Café");
  // Each diagnostic line is the frame number, a space and the tag bytes, in call order.
  EXPECT_EQ(messages.Diagnostics(),
            (std::deque<std::string>{"18 ar-SA ", "17 en-GB ", "21 en-GB ", "21 en-GB "}));
}

TEST(FitterMessage, PayloadsThatChangeNoSlot) {
  const struct {
    int frame;
    std::string payload;
  } cases[] = {
      {16, kEnglishTag + "41"},        {24, kEnglishTag + "41"},
      {20, Hex("ar-SA") + "C7E1"},  // the sixth tag byte is a letter, not a blank
      {20, Hex("AR-SA ") + "41"},   // tags match in exact case
      {20, kEnglishTag.substr(0, 11)}, {20, ""},
      {20, "ff" + kEnglishTag},  // lower-case ff marks no debug frame
  };
  for (const auto& c : cases) {
    FitterMessages messages;
    // Frame numbers are passed as int16_t.
    EXPECT_FALSE(DecodeFitterMessage(static_cast<int16_t>(c.frame), c.payload, messages))
        << c.payload;
    // Slot contents are checked only for frames that have a slot; for those, a rejected payload
    // leaves empty text and an Unset charset.
    if (FitterMessages::HasSlot(c.frame)) {
      EXPECT_EQ(messages.Slot(c.frame).text, "");
      EXPECT_EQ(messages.Slot(c.frame).charset, FitterCharset::Unset);
    }
    // A rejected payload still adds exactly one diagnostic line.
    EXPECT_EQ(messages.Diagnostics().size(), 1u);
  }
}

TEST(FitterMessage, DebugFramesTurnTheSlotGreyForGood) {
  FitterMessages messages;
  DecodeFitterMessage(20, kArabicTag + "C7", messages);
  // FF replaces the first tag byte, so the payload is still twelve tag digits followed by text.
  EXPECT_TRUE(DecodeFitterMessage(20, "FF" + kEnglishTag.substr(2) + "41", messages));
  EXPECT_EQ(messages.Slot(20).text, kDebugFitterText);
  EXPECT_TRUE(messages.Slot(20).debugColour);
  EXPECT_EQ(messages.Slot(20).charset, FitterCharset::Arabic);  // kept from the last message
  // The diagnostic line shows the raw 0xFF byte, not its hex digits.
  EXPECT_EQ(messages.Diagnostics().back(),
            "20 \xFF"
            "n-GB ");

  // An ordinary message after a debug one restores the text and direction, but the grey colour
  // stays.
  DecodeFitterMessage(20, kEnglishTag + Hex("hi"), messages);
  EXPECT_EQ(messages.Slot(20).text, "hi");
  EXPECT_TRUE(messages.Slot(20).debugColour);
  EXPECT_EQ(messages.Slot(20).direction, ReadingDirection::LeftToRight);
}

TEST(FitterMessage, BadPairsAreSkippedAndAnOddDigitIgnored) {
  FitterMessages messages;
  // The pairs 41, zz, 42 and 43 are read, and the trailing 4 is left over: zz is skipped and the
  // odd digit ignored, leaving three bytes.
  DecodeFitterMessage(22, kEnglishTag + "41zz42" + "434", messages);  // 7 digits after zz: 3 pairs
  EXPECT_EQ(messages.Slot(22).text, "ABC");
  DecodeFitterMessage(23, kEnglishTag + "410D0A00",
                      messages);  // control bytes are kept as they are
  EXPECT_EQ(messages.Slot(23).text, std::string("A\r\n\0", 4));
}

TEST(FitterMessage, TheDiagnosticListKeepsItsNewestLines) {
  FitterMessages messages;
  // Empty payloads, frame numbers i % 1000; kDiagnosticLimit + 5 calls push out the five oldest
  // lines.
  for (size_t i = 0; i < kDiagnosticLimit + 5; ++i) {
    DecodeFitterMessage(static_cast<int16_t>(i % 1000), "", messages);
  }
  EXPECT_EQ(messages.Diagnostics().size(), kDiagnosticLimit);
  // The oldest line that remains comes from the sixth call, frame 5, followed by its blank and an
  // empty tag.
  EXPECT_EQ(messages.Diagnostics().front(), "5 ");
  EXPECT_EQ(messages.Diagnostics().back(), std::to_string((kDiagnosticLimit + 4) % 1000) + " ");
}
