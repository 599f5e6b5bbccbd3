#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>

// What a widget grab shows: pixels counted by a test of their colour.
inline int CountPixels(const QImage& image, const QRect& area,
                       const std::function<bool(QColor)>& matches) {
  int count = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) count += matches(image.pixelColor(x, y));
  }
  return count;
}

// A colour within a few steps of another on every channel (antialiased text, rounding).
inline std::function<bool(QColor)> Near(QColor colour, int slack = 24) {
  return [colour, slack](QColor c) {
    return std::abs(c.red() - colour.red()) <= slack &&
           std::abs(c.green() - colour.green()) <= slack &&
           std::abs(c.blue() - colour.blue()) <= slack;
  };
}

// Strongly red or amber, as text drawn in those colours shows at its darkest pixels.
inline bool Reddish(QColor c) { return c.red() > 150 && c.green() < 70 && c.blue() < 70; }
inline bool Amberish(QColor c) {
  return c.red() > 170 && c.green() > 90 && c.green() < 170 && c.blue() < 60;
}
