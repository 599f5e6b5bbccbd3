#pragma once

#include <QString>
#include <string_view>

#include "telemetry/EscapedText.h"

namespace document {

// Log bytes (single bytes of the Western code page) as text.
QString FromLogBytes(std::string_view bytes);
// Texts the core keeps as UTF-8 (paths, messages, decoded fitter texts).
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// Outside text (a path, a name) for a message, as telemetry::Escaped shows it.
inline QString Escaped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return FromUtf8(telemetry::Escaped(std::string_view(utf8.constData(), utf8.size())));
}

}  // namespace document
