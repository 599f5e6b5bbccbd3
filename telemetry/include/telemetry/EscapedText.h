#pragma once

#include <string>
#include <string_view>

namespace telemetry {

// Outside text (a path, a name, a line or a key of a file, a station) as a message shows it:
// each control character (C0, DEL, C1) and each byte that is no part of a UTF-8 character as
// \xNN, so that a terminal or a dialog never acts on it and nothing after a NUL is lost. Any
// other text, backslashes included, stays as it is, so escaping twice changes nothing more.
std::string Escaped(std::string_view text);

}  // namespace telemetry
