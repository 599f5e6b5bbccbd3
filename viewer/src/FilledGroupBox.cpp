#include "FilledGroupBox.h"

#include <QPainter>

namespace viewer {

void FilledGroupBox::paintEvent(QPaintEvent* event) {
  QGroupBox::paintEvent(event);
  // Inside its line and the line's inner edge, Fusion shades the box from the contents' top
  // left to one pixel beyond their bottom right: that is painted over.
  QPainter(this).fillRect(contentsRect().adjusted(0, 0, 1, 1), palette().window());
}

}  // namespace viewer
