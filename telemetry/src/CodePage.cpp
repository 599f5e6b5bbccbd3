#include "telemetry/CodePage.h"

#include <iconv.h>

#include <array>
#include <unordered_map>

namespace telemetry {
namespace {

const char* IconvName(CodePage page) { return page == CodePage::Windows1256 ? "CP1256" : "CP1252"; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code pages are single-byte, so iconv converts each byte once into a table; bytes it rejects
// keep the C1 control of their own value, as Windows does for the undefined CP1252 bytes.
class ByteTable {
 public:
  explicit ByteTable(CodePage page) {
    iconv_t cd = iconv_open("UTF-8", IconvName(page));
    for (int b = 0; b < 256; ++b) {
      std::string& utf8 = decode_[b];
      char in = static_cast<char>(b);
      char out[8];
      char* inPtr = &in;
      char* outPtr = out;
      size_t inLeft = 1;
      size_t outLeft = sizeof out;
      const bool converted =
          cd != reinterpret_cast<iconv_t>(-1) &&
          iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
      if (converted) {
        utf8.assign(out, outPtr);
      } else {
        AppendUtf8(utf8, static_cast<char32_t>(b));
      }
      encode_.emplace(utf8, static_cast<char>(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }

  const std::string& Decode(unsigned char b) const { return decode_[b]; }
  const std::unordered_map<std::string, char>& EncodeMap() const { return encode_; }

 private:
  std::array<std::string, 256> decode_;
  std::unordered_map<std::string, char> encode_;
};

const ByteTable& TableFor(CodePage page) {
  static const ByteTable western(CodePage::Windows1252);
  static const ByteTable arabic(CodePage::Windows1256);
  return page == CodePage::Windows1256 ? arabic : western;
}

size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

std::string DecodeCodePage(CodePage page, std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const ByteTable& table = TableFor(page);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += table.Decode(b);
    }
  }
  return out;
}

std::string EncodeCodePage(CodePage page, std::string_view utf8) {
  std::string out;
  const auto& map = TableFor(page).EncodeMap();
  size_t i = 0;
  while (i < utf8.size()) {
    size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
    if (i + length > utf8.size()) length = utf8.size() - i;
    const auto it = map.find(std::string(utf8.substr(i, length)));
    out += it == map.end() ? '?' : it->second;
    i += length;
  }
  return out;
}

}  // namespace telemetry
