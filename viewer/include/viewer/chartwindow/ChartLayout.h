#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "channels/ChannelDefinition.h"

namespace viewer {

// A stretch of an axis as a layout keeps it.
struct AxisSpan {
  double lower = 0;
  double upper = 0;
  bool operator==(const AxisSpan&) const = default;
};

// What the chart window shows, without the data: its plots top to bottom with their fields by
// qualified name and their colours, whether records stand at their times, the axes the user has
// zoomed (an axis without a span fits its data), the measurement cursors, which panels are shown
// and the window's size. The computed channels it draws travel with it as definitions, so that
// a layout opened where they are not defined still draws them.
struct ChartLayout {
  struct Plot {
    QStringList fields;
    // Each field's colour as "#rrggbb", in step with the fields; empty: colours are chosen as the
    // fields are added (a field list, a layout written before colours were kept).
    QStringList colours;
    std::optional<AxisSpan> values;   // left value axis
    std::optional<AxisSpan> values2;  // right value axis
    bool operator==(const Plot&) const = default;
  };
  std::vector<Plot> plots;
  // In the order they were defined: those the plots name and those they use.
  std::vector<channels::ChannelDefinition> channels;
  std::optional<AxisSpan> keys;
  std::optional<double> cursorA;
  std::optional<double> cursorB;
  bool timeAxis = false;  // keys are UTC seconds rather than record numbers
  bool fieldList = true;
  bool statistics = true;
  QSize window{1200, 800};
  bool operator==(const ChartLayout&) const = default;
};

struct LayoutReading {
  std::optional<ChartLayout> layout;
  QString error;  // why there is no layout
};

// The layout as a JSON document; the same layout always gives the same bytes.
QByteArray LayoutToJson(const ChartLayout& layout);
// A layout from a JSON document. Anything that is not a layout is an error, never a crash;
// fields are read as names and not checked here.
LayoutReading LayoutFromJson(const QByteArray& json);

// A layout file read, or why it cannot be (a message naming the file); a layout written, or
// the message that says why it was not (empty when it was).
LayoutReading ReadLayoutFile(const QString& path);
QString WriteLayoutFile(const QString& path, const ChartLayout& layout);

// The layout with its records at their times, or at their numbers. A change of units leaves out
// the zoomed keys and the cursors, which were in the other units.
ChartLayout WithTimeAxis(ChartLayout layout, bool on);

// "A,B;C": A and B overlaid in one plot, C in a second. Blanks around names are dropped.
ChartLayout LayoutFromFieldList(const QString& list);

// The names in a layout that name no field the window can chart (none of the catalogue, the
// payload, the WOD time), in order, each once.
QStringList UnknownFields(const ChartLayout& layout);

}  // namespace viewer
