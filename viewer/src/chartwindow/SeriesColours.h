#pragma once

#include <QColor>
#include <QList>
#include <array>

namespace viewer {

// Okabe and Ito's eight colours, which stay apart for the common kinds of colour blindness;
// yellow, the faintest on white, comes last.
inline constexpr std::array<QRgb, 8> kSeriesColours{0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7,
                                                    0xE69F00, 0x56B4E9, 0x000000, 0xF0E442};

// The first colour no series uses yet; with all in use, they repeat in order.
inline QColor FreeSeriesColour(const QList<QColor>& used) {
  for (size_t round = 0;; ++round) {
    for (QRgb rgb : kSeriesColours) {
      const QColor colour(rgb);
      if (used.count(colour) <= static_cast<qsizetype>(round)) return colour;
    }
  }
}

}  // namespace viewer
