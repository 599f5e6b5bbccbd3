#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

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
