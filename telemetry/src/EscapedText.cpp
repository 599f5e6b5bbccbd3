#include "telemetry/EscapedText.h"

namespace telemetry {
namespace {

void AppendByte(std::string& out, unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

// The length of the well-formed UTF-8 character at text[at] (which is 0x80 or above), and its
// code point; 0 when the bytes there are no such character.
size_t CharacterAt(std::string_view text, size_t at, char32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  // Lead bytes: how many bytes follow, the bits the lead gives, the least code point (shorter
  // forms are overlong).
  static constexpr struct {
    unsigned char low, high;
    size_t length;
    char32_t bits, least;
  } kLeads[] = {
      {0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
  size_t length = 0;
  char32_t least = 0;
  for (const auto& form : kLeads) {
    if (lead >= form.low && lead <= form.high) {
      length = form.length;
      code = lead & form.bits;
      least = form.least;
    }
  }
  if (length == 0) return 0;
  if (at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(k) & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < least || surrogate || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        AppendByte(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    char32_t code = 0;
    const size_t length = CharacterAt(text, at, code);
    if (length == 0) {
      AppendByte(out, byte);
      ++at;
      continue;
    }
    const bool control = code >= 0x80 && code <= 0x9F;
    for (size_t k = 0; k < length; ++k) {
      if (control) {
        AppendByte(out, static_cast<unsigned char>(text[at + k]));
      } else {
        out += text[at + k];
      }
    }
    at += length;
  }
  return out;
}

}  // namespace telemetry
