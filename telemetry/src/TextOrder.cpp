/*
 * Orders text byte by byte as unsigned values, ignoring ASCII letter case, with a shorter prefix
 * first; it also sorts paths that way and builds a numeric key from the first eight folded bytes.
 */
#include "telemetry/TextOrder.h"

#include <algorithm>

namespace telemetry {
namespace {

unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Only A to Z are folded; every other byte, including non-ASCII ones, compares as it is.
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

bool TextLess(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = Fold(a[i]);
    const unsigned char y = Fold(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

uint64_t TextOrderKey(std::string_view text) {
  uint64_t key = 0;
  // Packs the first eight folded bytes big-endian and pads short text with zeros, so comparing
  // keys as numbers compares those bytes; "Ab" and "ab" give the same key.
  for (size_t i = 0; i < 8; ++i) key = (key << 8) | (i < text.size() ? Fold(text[i]) : 0);
  return key;
}

void SortAsFileList(std::vector<std::string>& paths) {
  // Stable, so paths that differ only in case keep their input order.
  std::stable_sort(paths.begin(), paths.end(),
                   [](const std::string& a, const std::string& b) { return TextLess(a, b); });
}

}  // namespace telemetry
