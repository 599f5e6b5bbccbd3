#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

// What a widget looks like, read from a grab of it.
inline QImage Picture(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel of an area darker than the threshold (text and
// lines on a light background); empty when there is none.
inline QRect InkBounds(const QImage& image, QRect area = {}, int threshold = 128) {
  if (area.isNull()) area = image.rect();
  QRect bounds;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(image.pixel(x, y)) < threshold) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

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
