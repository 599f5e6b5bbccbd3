/*
 * Converts the chart surface's Rgb values into Qt colours for drawing.
 */
#pragma once

#include <QColor>

#include "viewer/ChartSurface.h"

namespace viewer {

// QColor's three-channel constructor leaves alpha fully opaque.
inline QColor ToQColor(Rgb c) { return QColor(c.red, c.green, c.blue); }

}  // namespace viewer
