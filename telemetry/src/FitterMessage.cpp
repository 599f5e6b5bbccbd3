/*
 * Decodes one fitter message payload into the slot for its frame, and logs a diagnostic line for
 * every payload. The first twelve characters are hexadecimal for a language tag, which a small
 * table turns into a charset, a code page and a reading direction. The rest is hexadecimal text,
 * decoded through that code page. Pairs that fail to parse are counted and added to the caller's
 * total.
 */
#include "telemetry/FitterMessage.h"

#include <optional>

#include "telemetry/CodePage.h"

namespace telemetry {
namespace {

constexpr size_t kTagCharacters = 12;

struct Language {
  std::string_view tag;
  FitterCharset charset;
  CodePage codePage;
  ReadingDirection direction;
};

constexpr Language kLanguages[] = {
    {"ar-SA ", FitterCharset::Arabic, CodePage::Windows1256, ReadingDirection::RightToLeft},
    {"en-GB ", FitterCharset::Western, CodePage::Windows1252, ReadingDirection::LeftToRight},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of the whole hexadecimal pairs in text; pairs that are not hexadecimal and a last
// single character are passed over.
std::string HexBytes(std::string_view text, int& badPairs) {
  std::string bytes;
  bytes.reserve(text.size() / 2);
  // Only whole pairs are read: with "4A7" the loop runs once, for i = 0, giving one byte and
  // dropping the lone '7'.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high >= 0 && low >= 0) {
      bytes += static_cast<char>(high * 16 + low);
    } else {
      ++badPairs;
    }
  }
  return bytes;
}

const Language* FindLanguage(std::string_view tag) {
  for (const Language& language : kLanguages) {
    if (language.tag == tag) return &language;
  }
  return nullptr;
}

}  // namespace

void FitterMessages::AddDiagnostic(std::string line) {
  // Once the limit is reached the oldest line is dropped, so the newest lines are the ones kept.
  if (diagnostics_.size() == kDiagnosticLimit) diagnostics_.pop_front();
  diagnostics_.push_back(std::move(line));
}

bool DecodeFitterMessage(int16_t frame, std::string_view payload, FitterMessages& messages,
                         int* badHexPairs) {
  int badPairs = 0;
  const bool hasSlot = FitterMessages::HasSlot(frame);
  bool changed = false;
  // A payload that starts with "FF" gets the debug colour and text, even when no language follows.
  if (hasSlot && payload.substr(0, 2) == "FF") {
    FitterSlot& slot = messages.Slot(frame);
    slot.debugColour = true;
    slot.text = kDebugFitterText;
    changed = true;
  }

  // Twelve hexadecimal characters give at most six bytes, the length of each table tag, such as
  // "en-GB ".
  const std::string tag = HexBytes(payload.substr(0, kTagCharacters), badPairs);
  const std::string_view textPart =
      payload.size() > kTagCharacters ? payload.substr(kTagCharacters) : std::string_view{};
  std::string diagnostic = std::to_string(frame);
  diagnostic += ' ';
  diagnostic += tag;
  messages.AddDiagnostic(std::move(diagnostic));

  // A frame without a slot still gets its diagnostic, but its text is never decoded.
  const Language* language = hasSlot ? FindLanguage(tag) : nullptr;
  if (language == nullptr) {
    if (badHexPairs != nullptr) *badHexPairs += badPairs;
    return changed;
  }
  FitterSlot& slot = messages.Slot(frame);
  slot.charset = language->charset;
  slot.direction = language->direction;
  slot.text = DecodeCodePage(language->codePage, HexBytes(textPart, badPairs));
  if (badHexPairs != nullptr) *badHexPairs += badPairs;
  return true;
}

}  // namespace telemetry
