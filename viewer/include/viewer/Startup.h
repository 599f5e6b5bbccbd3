#pragma once

#include <QPixmap>

namespace viewer {

class MainWindow;

// Application name, the fonts that stand in for MS Sans Serif, and the window grey.
void ConfigureApplication();

// The window's client area as shown: no menu bar, no frame.
QPixmap GrabClientArea(MainWindow& window);

}  // namespace viewer
