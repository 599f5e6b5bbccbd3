#pragma once

#include <string>
#include <string_view>

namespace telemetry {

enum class CodePage { Windows1252, Windows1256 };

// Single-byte code page text to UTF-8. Bytes the code page leaves undefined become the C1 control
// of the same value, so one bad byte never drops the rest of a text.
std::string DecodeCodePage(CodePage page, std::string_view bytes);

// UTF-8 to the code page; characters it cannot hold become "?".
std::string EncodeCodePage(CodePage page, std::string_view utf8);

}  // namespace telemetry
