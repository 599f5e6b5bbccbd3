/*
 * Converts text between UTF-8 and the single-byte Windows code pages 1252 and 1256. A per-page
 * ByteTable is built once from a platform converter: MultiByteToWideChar on Windows, iconv
 * elsewhere. It holds the UTF-8 for every byte value and the reverse map. DecodeCodePage reads
 * bytes through the table, and EncodeCodePage cuts UTF-8 into sequences and looks each one up,
 * writing '?' for any it lacks.
 */
#include "telemetry/CodePage.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <array>
#include <unordered_map>

namespace telemetry {
namespace {

// Writes one to three bytes, so only code points below 0x10000 come out right; for example 0xE9
// gives C3 A9 and 0x20AC gives E2 82 AC.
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

#ifdef _WIN32

// The platform's own converter; glibc's iconv is not there.
class ByteConverter {
 public:
  // Any page other than Windows1256 is read as 1252.
  explicit ByteConverter(CodePage page) : codePage_(page == CodePage::Windows1256 ? 1256 : 1252) {}

  bool Convert(unsigned char b, std::string& utf8) const {
    const char in = static_cast<char>(b);
    wchar_t out[2];
    // A single-byte code page gives one UTF-16 unit of the Basic Multilingual Plane a byte.
    if (MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1) return false;
    AppendUtf8(utf8, static_cast<char32_t>(out[0]));
    return true;
  }

 private:
  UINT codePage_;
};

#else

class ByteConverter {
 public:
  // iconv_open gives (iconv_t)-1 when the pair is not available; Opened then stays false, every
  // Convert fails and the table falls back to the C1 values.
  explicit ByteConverter(CodePage page)
      : cd_(iconv_open("UTF-8", page == CodePage::Windows1256 ? "CP1256" : "CP1252")) {}
  ~ByteConverter() {
    if (Opened()) iconv_close(cd_);
  }
  // The destructor closes the descriptor, so a copy would close it twice.
  ByteConverter(const ByteConverter&) = delete;
  ByteConverter& operator=(const ByteConverter&) = delete;

  bool Convert(unsigned char b, std::string& utf8) const {
    char in = static_cast<char>(b);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    if (!Opened() || iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      return false;
    }
    // Replaces the slot's contents with the bytes iconv wrote; eight bytes hold any one character.
    utf8.assign(out, outPtr);
    return true;
  }

 private:
  bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

#endif

// The code pages are single-byte, so the converter converts each byte once into a table; bytes
// it rejects keep the C1 control of their own value, as Windows does for the undefined CP1252
// bytes.
class ByteTable {
 public:
  explicit ByteTable(CodePage page) {
    const ByteConverter converter(page);
    for (int b = 0; b < 256; ++b) {
      std::string& utf8 = decode_[b];
      if (!converter.Convert(static_cast<unsigned char>(b), utf8)) {
        AppendUtf8(utf8, static_cast<char32_t>(b));
      }
      // emplace keeps the first byte when two bytes decode to the same UTF-8, so the lower byte is
      // the one encoded.
      encode_.emplace(utf8, static_cast<char>(b));
    }
  }

  const std::string& Decode(unsigned char b) const { return decode_[b]; }
  const std::unordered_map<std::string, char>& EncodeMap() const { return encode_; }

 private:
  std::array<std::string, 256> decode_;
  std::unordered_map<std::string, char> encode_;
};

// Both tables are built on the first call, whichever page is asked for, and are shared afterwards.
const ByteTable& TableFor(CodePage page) {
  static const ByteTable western(CodePage::Windows1252);
  static const ByteTable arabic(CodePage::Windows1256);
  return page == CodePage::Windows1256 ? arabic : western;
}

// A byte that cannot lead a sequence, such as a stray continuation byte or 0xF8 and above, counts
// as one byte, so it costs a single '?' when encoded.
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
    // Bytes below 0x80 are copied unchanged without a table lookup; the output is never shorter
    // than the input.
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
    // A sequence cut off at the end of the text is looked up as it stands and will most likely
    // become '?'.
    if (i + length > utf8.size()) length = utf8.size() - i;
    const auto it = map.find(std::string(utf8.substr(i, length)));
    out += it == map.end() ? '?' : it->second;
    i += length;
  }
  return out;
}

}  // namespace telemetry
