#include "WindowLayout.h"

#include <QWidget>

namespace viewer {

void PlaceByTwips(QWidget* widget, int x, int y, int width, int height) {
  widget->setGeometry(TwipsRect(x, y, width, height));
}

}  // namespace viewer
