/*
 * Reads and writes a chart layout as a JSON document. The layout holds its plots with their
 * fields, colours and zoomed value spans, the key span, the cursors, the window size, the panel
 * options and the channel definitions that the plots use. LayoutToJson and LayoutFromJson convert
 * between ChartLayout and that text. The file functions wrap them with QFile and turn a failure
 * into a message that names the path. Reading stops at the first bad part and returns its error in
 * LayoutReading with no layout.
 */
#include "viewer/chartwindow/ChartLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

#include "document/TextConversion.h"
#include "telemetry/FieldCatalogue.h"

namespace viewer {
namespace {

// Every written layout carries this format name and version, and reading checks both before
// anything else; a layout of any other version is refused outright.
constexpr char kFormat[] = "quolar-chart-layout";
constexpr int kVersion = 1;
// The largest width or height in pixels that a read layout may ask for.
constexpr int kLargestWindow = 16384;

QJsonArray SpanToJson(const AxisSpan& span) { return {span.lower, span.upper}; }

// A span is two finite numbers, lower first; anything else is an error.
std::optional<AxisSpan> SpanFromJson(const QJsonObject& object, const QString& key,
                                     QString& error) {
  // An absent key is no error: the result is none and error is left as it was, so callers tell
  // absence from failure only by whether error is empty.
  if (!object.contains(key)) return std::nullopt;
  const QJsonArray pair = object[key].toArray();
  // [5, 5] and [7, 2] fail as well, because the lower bound must lie strictly below the upper one.
  if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble() ||
      !std::isfinite(pair[0].toDouble()) || !std::isfinite(pair[1].toDouble()) ||
      !(pair[0].toDouble() < pair[1].toDouble())) {
    error = QString("\"%1\" is not a pair of numbers, the lower first").arg(key);
    return std::nullopt;
  }
  return AxisSpan{pair[0].toDouble(), pair[1].toDouble()};
}

std::optional<double> NumberFromJson(const QJsonObject& object, const QString& key,
                                     QString& error) {
  if (!object.contains(key)) return std::nullopt;
  // The same rule as for spans: an absent key gives none, while a present value that is not a
  // finite number sets error.
  if (!object[key].isDouble() || !std::isfinite(object[key].toDouble())) {
    error = QString("\"%1\" is not a number").arg(key);
    return std::nullopt;
  }
  return object[key].toDouble();
}

bool IsColourName(const QString& text) {
  // Exactly six hex digits after '#': "#1a2B3c" passes, while "#abc" and colour names do not.
  static const QRegularExpression kColour("^#[0-9a-fA-F]{6}$");
  return kColour.match(text).hasMatch();
}

std::optional<ChartLayout::Plot> PlotFromJson(const QJsonValue& value, QString& error) {
  if (!value.isObject() || !value["fields"].isArray()) {
    error = "a plot without a list of fields";
    return std::nullopt;
  }
  ChartLayout::Plot plot;
  for (const QJsonValue& field : value["fields"].toArray()) {
    if (!field.isString()) {
      error = "a field that is not a name";
      return std::nullopt;
    }
    plot.fields << field.toString();
  }
  if (value.toObject().contains("colours")) {
    const QJsonArray colours = value["colours"].toArray();
    // The loop stops at the first entry that is not "#rrggbb", so one bad colour leaves fewer
    // colours than fields and the count check rejects the plot. When "colours" is present it must
    // give exactly one colour per field.
    for (const QJsonValue& colour : colours) {
      if (!IsColourName(colour.toString())) break;
      plot.colours << colour.toString();
    }
    if (plot.colours.size() != plot.fields.size()) {
      error = "colours that are not one \"#rrggbb\" a field";
      return std::nullopt;
    }
  }
  // Both spans are read before the single check below, and SpanFromJson never clears error, so a
  // bad "values" still rejects the plot even when "values2" is absent.
  plot.values = SpanFromJson(value.toObject(), "values", error);
  plot.values2 = SpanFromJson(value.toObject(), "values2", error);
  if (!error.isEmpty()) return std::nullopt;
  return plot;
}

QJsonObject ChannelToJson(const channels::ChannelDefinition& channel) {
  return {{"name", QString::fromStdString(channel.name)},
          {"unit", QString::fromStdString(channel.unit)},
          {"expr", QString::fromStdString(channel.expression)}};
}

// A definition is checked where it is used; here it only has to be texts.
std::optional<channels::ChannelDefinition> ChannelFromJson(const QJsonValue& value,
                                                           QString& error) {
  // The unit may be left out and then reads as empty text; the name and the expression must both
  // be strings.
  if (!value["name"].isString() || !value["expr"].isString() ||
      !(value["unit"].isString() || value["unit"].isUndefined())) {
    error = "a channel that is not a name, a unit and an expression";
    return std::nullopt;
  }
  return channels::ChannelDefinition{value["name"].toString().toStdString(),
                                     value["unit"].toString().toStdString(),
                                     value["expr"].toString().toStdString()};
}

}  // namespace

// Optional parts are written only when set: colours only when the plot has some, spans only when
// they are present, and channels only when there are any. The format, version, plots, window size
// and options are always written.
QByteArray LayoutToJson(const ChartLayout& layout) {
  QJsonArray plots;
  for (const ChartLayout::Plot& plot : layout.plots) {
    QJsonObject object{{"fields", QJsonArray::fromStringList(plot.fields)}};
    if (!plot.colours.isEmpty()) object["colours"] = QJsonArray::fromStringList(plot.colours);
    if (plot.values) object["values"] = SpanToJson(*plot.values);
    if (plot.values2) object["values2"] = SpanToJson(*plot.values2);
    plots.append(object);
  }
  QJsonObject root{
      {"format", kFormat},
      {"version", kVersion},
      {"plots", plots},
      {"window", QJsonObject{{"width", layout.window.width()}, {"height", layout.window.height()}}},
      {"options", QJsonObject{{"fieldList", layout.fieldList},
                              {"statistics", layout.statistics},
                              {"timeAxis", layout.timeAxis}}},
  };
  if (layout.keys) root["keys"] = SpanToJson(*layout.keys);
  if (!layout.channels.empty()) {
    QJsonArray definitions;
    for (const channels::ChannelDefinition& channel : layout.channels) {
      definitions.append(ChannelToJson(channel));
    }
    root["channels"] = definitions;
  }
  QJsonObject cursors;
  if (layout.cursorA) cursors["a"] = *layout.cursorA;
  if (layout.cursorB) cursors["b"] = *layout.cursorB;
  // The "cursors" object appears only when at least one cursor is placed.
  if (!cursors.isEmpty()) root["cursors"] = cursors;
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

LayoutReading LayoutFromJson(const QByteArray& json) {
  QJsonParseError parse;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
  // The message gives the parser's reason and the byte offset at which it stopped.
  if (parse.error != QJsonParseError::NoError) {
    return {std::nullopt,
            QString("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset)};
  }
  const QJsonObject root = document.object();
  // A document whose root is an array gives an empty object here, so it fails this format check.
  if (root["format"].toString() != kFormat) return {std::nullopt, "not a chart layout"};
  // A missing version reads as 0 and is refused; the message shows the value as the file gives it.
  if (root["version"].toInt() != kVersion) {
    return {std::nullopt, QString("a layout of version %1; this viewer reads version %2")
                              .arg(root["version"].toVariant().toString())
                              .arg(kVersion)};
  }
  ChartLayout layout;
  QString error;
  // A missing "plots" reads as an empty list, so a layout with no plots is accepted.
  for (const QJsonValue& value : root["plots"].toArray()) {
    std::optional<ChartLayout::Plot> plot = PlotFromJson(value, error);
    if (!plot) return {std::nullopt, error};
    layout.plots.push_back(*plot);
  }
  // "channels" that is present but not a list is refused rather than read as no channels.
  if (root.contains("channels") && !root["channels"].isArray()) {
    return {std::nullopt, "\"channels\" is not a list"};
  }
  for (const QJsonValue& value : root["channels"].toArray()) {
    std::optional<channels::ChannelDefinition> channel = ChannelFromJson(value, error);
    if (!channel) return {std::nullopt, error};
    layout.channels.push_back(std::move(*channel));
  }
  // The key span and both cursors are read before error is checked once, so a failure in any of
  // the three rejects the layout.
  layout.keys = SpanFromJson(root, "keys", error);
  layout.cursorA = NumberFromJson(root["cursors"].toObject(), "a", error);
  layout.cursorB = NumberFromJson(root["cursors"].toObject(), "b", error);
  if (!error.isEmpty()) return {std::nullopt, error};
  const QJsonObject options = root["options"].toObject();
  // Missing options fall back to showing the field list and the statistics, with the time axis
  // off.
  layout.fieldList = options["fieldList"].toBool(true);
  layout.statistics = options["statistics"].toBool(true);
  layout.timeAxis = options["timeAxis"].toBool(false);
  const QJsonObject window = root["window"].toObject();
  // A missing dimension keeps ChartLayout's default. Both dimensions must lie in 1 to
  // kLargestWindow, so 0 x 600 or 20000 x 800 is refused.
  const int width = window["width"].toInt(layout.window.width());
  const int height = window["height"].toInt(layout.window.height());
  if (width < 1 || height < 1 || width > kLargestWindow || height > kLargestWindow) {
    return {std::nullopt, QString("a window of %1 x %2 pixels").arg(width).arg(height)};
  }
  layout.window = QSize(width, height);
  return {layout, {}};
}

// The key span and the cursors are in the old scale's units, so a change of scale drops them. When
// on already matches, the layout comes back unchanged.
ChartLayout WithTimeAxis(ChartLayout layout, bool on) {
  if (layout.timeAxis != on) {
    layout.timeAxis = on;
    layout.keys.reset();
    layout.cursorA.reset();
    layout.cursorB.reset();
  }
  return layout;
}

// "a, b;;c" gives two plots, [a, b] and [c]: names are trimmed, and a plot left with no names is
// dropped.
ChartLayout LayoutFromFieldList(const QString& list) {
  ChartLayout layout;
  for (const QString& plotText : list.split(';', Qt::SkipEmptyParts)) {
    ChartLayout::Plot plot;
    for (const QString& name : plotText.split(',', Qt::SkipEmptyParts)) {
      if (!name.trimmed().isEmpty()) plot.fields << name.trimmed();
    }
    if (!plot.fields.isEmpty()) layout.plots.push_back(plot);
  }
  return layout;
}

// A name counts as unknown when the catalogue lacks it or marks it as not charted. Each name is
// listed once, in the order first met.
QStringList UnknownFields(const ChartLayout& layout) {
  QStringList unknown;
  for (const ChartLayout::Plot& plot : layout.plots) {
    for (const QString& name : plot.fields) {
      const telemetry::FieldEntry* field =
          telemetry::FieldCatalogue::FindByName(name.toStdString());
      if ((field == nullptr || !field->charted) && !unknown.contains(name)) {
        unknown << name;
      }
    }
  }
  return unknown;
}

LayoutReading ReadLayoutFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {std::nullopt,
            "The layout " + document::Escaped(path) + " could not be read: " + file.errorString()};
  }
  // A parse error gets the path put in front, so the message says which file failed.
  LayoutReading reading = LayoutFromJson(file.readAll());
  if (!reading.layout) {
    reading.error =
        "The file " + document::Escaped(path) + " is not a chart layout: " + reading.error;
  }
  return reading;
}

QString WriteLayoutFile(const QString& path, const ChartLayout& layout) {
  QFile file(path);
  const QByteArray json = LayoutToJson(layout);
  // A failed open and a short write both count as failure; an empty return means the layout was
  // written.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size()) {
    return "The layout could not be written to " + document::Escaped(path);
  }
  return {};
}

}  // namespace viewer
