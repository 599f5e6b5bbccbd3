#pragma once

#include <QString>
#include <string_view>

namespace document {

// Log bytes (single bytes of the Western code page) as text.
QString FromLogBytes(std::string_view bytes);
// Texts the core keeps as UTF-8 (paths, messages, decoded fitter texts).
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace document
