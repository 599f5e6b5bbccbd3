/*
 * Turns bytes read from a log into a QString, treating any byte at or above 0x80 as Windows-1252.
 */
#include "document/TextConversion.h"

#include <algorithm>

#include "telemetry/CodePage.h"

namespace document {

QString FromLogBytes(std::string_view bytes) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // When every byte is below 0x80, Latin-1 gives the same characters, so no decoding is needed.
  if (ascii) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromStdString(telemetry::DecodeCodePage(telemetry::CodePage::Windows1252, bytes));
}

}  // namespace document
