#include "viewer/Startup.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace viewer {

void ConfigureApplication() {
  QApplication::setApplicationName("Quolar-1 Telemetry Parser");
  QApplication::setStyle("Fusion");
  // A fixed face keeps the window the same on every desktop; Liberation Sans is close to the
  // narrow sans serif the layout was drawn for, DejaVu Sans supplies what it lacks.
  QFont font;
  font.setFamilies({"Liberation Sans", "DejaVu Sans"});
  font.setPointSizeF(8.25);
  QApplication::setFont(font);
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(240, 240, 240));
  palette.setColor(QPalette::Button, QColor(240, 240, 240));
  QApplication::setPalette(palette);
}

}  // namespace viewer
