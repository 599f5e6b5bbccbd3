/*
 * These tests check a chart layout's JSON form and the field-list parser. A full layout must read
 * back equal and write back to the same bytes, defaults must stay out of the JSON, and an older
 * file without colours must still open. A field list makes one plot per semicolon part and one
 * field per comma part. Switching to a time axis drops the old keys and cursors, unknown names are
 * listed once, and every malformed JSON gives an error instead of a layout.
 */
#include <gtest/gtest.h>

#include "viewer/chartwindow/ChartLayout.h"

using viewer::AxisSpan;
using viewer::ChartLayout;

TEST(ChartLayout, JsonRoundTripGivesTheSameLayoutAndTheSameBytes) {
  ChartLayout layout;
  // There are three plots: two coloured fields with both value spans set, one WOD field using the
  // default spans, and one empty plot.
  layout.plots = {{{"PanelVoltX", "PanelCurrentX"},
                   {"#0072b2", "#d55e00"},
                   AxisSpan{-10.5, 4000},
                   AxisSpan{0, 0.1}},
                  {{"WOD:Battery Voltage"}, {"#123abc"}, std::nullopt, std::nullopt},
                  {{}, {}, std::nullopt, std::nullopt}};
  layout.keys = AxisSpan{12.25, 180};
  layout.cursorA = 20;
  // A third has no short decimal form, so the byte-for-byte check needs the writer to keep the
  // double at full precision.
  layout.cursorB = 1.0 / 3;
  layout.fieldList = false;
  layout.timeAxis = true;
  layout.window = QSize(900, 640);

  const QByteArray json = viewer::LayoutToJson(layout);
  const viewer::LayoutReading read = viewer::LayoutFromJson(json);
  ASSERT_TRUE(read.layout) << read.error.toStdString();
  EXPECT_EQ(*read.layout, layout);
  EXPECT_EQ(viewer::LayoutToJson(*read.layout), json);

  // Unzoomed axes, no cursors and the defaults stay out of the file and come back as they were.
  const ChartLayout plain = viewer::LayoutFromFieldList("BattVolt0");
  EXPECT_FALSE(viewer::LayoutToJson(plain).contains("\"keys\""));
  EXPECT_EQ(viewer::LayoutFromJson(viewer::LayoutToJson(plain)).layout, plain);
  EXPECT_FALSE(viewer::LayoutToJson(plain).contains("\"colours\""));

  // A layout written before colours were kept still opens; its colours are chosen again.
  const viewer::LayoutReading older = viewer::LayoutFromJson(
      R"({"format": "quolar-chart-layout", "version": 1, "plots": [{"fields": ["PanelVoltX"]}]})");
  ASSERT_TRUE(older.layout) << older.error.toStdString();
  EXPECT_EQ(older.layout->plots.at(0).fields, QStringList{"PanelVoltX"});
  EXPECT_TRUE(older.layout->plots.at(0).colours.isEmpty());
}

TEST(ChartLayout, FieldListsFromTheCommandLine) {
  // Spaces around names are trimmed, the empty part between ";;" gives no plot, and the trailing
  // comma adds no field.
  const ChartLayout layout =
      viewer::LayoutFromFieldList(" PanelVoltX, PanelVoltY ;WOD:Panel Temp +X;;HRD:Sun Sensor -Z,");
  ASSERT_EQ(layout.plots.size(), 3u);
  EXPECT_EQ(layout.plots[0].fields, (QStringList{"PanelVoltX", "PanelVoltY"}));
  EXPECT_EQ(layout.plots[1].fields, (QStringList{"WOD:Panel Temp +X"}));
  EXPECT_EQ(layout.plots[2].fields, (QStringList{"HRD:Sun Sensor -Z"}));
  EXPECT_EQ(layout.window, QSize(1200, 800));
  EXPECT_TRUE(viewer::LayoutFromFieldList("").plots.empty());
}

TEST(ChartLayout, AnotherKeyScaleLeavesOutTheKeysAndCursorsOfTheOld) {
  ChartLayout zoomed = viewer::LayoutFromFieldList("PanelVoltX;BattVolt0");
  zoomed.keys = AxisSpan{10, 20};
  zoomed.cursorA = 12;
  zoomed.cursorB = 18;
  ChartLayout onTime = zoomed;
  onTime.timeAxis = true;
  onTime.keys = AxisSpan{1488456000, 1488456100};
  onTime.cursorA = 1488456050;

  // Going from records to times keeps the plots but drops the key range and both cursors, since
  // they were in record numbers. A layout already on the asked-for scale comes back unchanged.
  ChartLayout moved = zoomed;
  moved.timeAxis = true;
  moved.keys.reset();
  moved.cursorA.reset();
  moved.cursorB.reset();
  const struct {
    const char* name;
    const ChartLayout& layout;
    bool on;
    const ChartLayout& expected;
  } cases[] = {{"records to times", zoomed, true, moved},
               {"already on times", onTime, true, onTime},
               {"already on records", zoomed, false, zoomed}};
  for (const auto& c : cases) EXPECT_EQ(viewer::WithTimeAxis(c.layout, c.on), c.expected) << c.name;
}

TEST(ChartLayout, NamesThatAreNoChartableFieldAreListedOnce) {
  const ChartLayout layout =
      viewer::LayoutFromFieldList("PanelVoltX,Nope;Payload,WOD:UTC,Nope;HRD:Sun Sensor +X,Temp PA");
  // "Nope" comes twice but is listed once, in the order names first appear. The HRD name is
  // chartable, so it is not listed.
  EXPECT_EQ(viewer::UnknownFields(layout), (QStringList{"Nope", "Payload", "WOD:UTC", "Temp PA"}));
}

TEST(ChartLayout, AnythingElseIsAnErrorNeverACrash) {
  // `head` leaves the object open, and each case adds its own member and closing brace.
  const QByteArray head = R"({"format": "quolar-chart-layout", "version": 1, )";
  const QByteArray bad[] = {
      "",
      "{",
      "[1, 2]",
      "\xff\xfe garbage",
      R"({"format": "something else", "version": 1})",
      R"({"format": "quolar-chart-layout", "version": 2})",
      R"({"format": "quolar-chart-layout"})",
      head + R"("plots": [{"fields": "PanelVoltX"}]})",
      head + R"("plots": [{"fields": [5]}]})",
      head + R"("plots": [7]})",
      head + R"("plots": [{"fields": [], "values": [1]}]})",
      head + R"("plots": [{"fields": [], "values": [2, 1]}]})",
      head + R"("plots": [{"fields": [], "values2": ["a", "b"]}]})",
      head + R"("plots": [{"fields": ["PanelVoltX"], "colours": ["blue"]}]})",
      head + R"("plots": [{"fields": ["PanelVoltX"], "colours": ["#0072b"]}]})",
      head + R"("plots": [{"fields": ["PanelVoltX"], "colours": []}]})",
      head + R"("plots": [{"fields": ["PanelVoltX"], "colours": "#0072b2"}]})",
      head + R"("plots": [{"fields": [], "colours": ["#0072b2"]}]})",
      head + R"("keys": {"lower": 1}})",
      head + R"("keys": [1, 1e999]})",
      head + R"("cursors": {"a": "x"}})",
      head + R"("window": {"width": 0, "height": 800}})",
      head + R"("window": {"width": 100000, "height": 800}})",
  };
  // Each input covers one failure: empty or cut-off text, a non-object, bytes that are not JSON, a
  // wrong format or version, non-string fields, a plot that is not an object, a span with too few
  // values, reversed or non-numeric values, bad colours, or too few or too many colours. It also
  // covers an incomplete or infinite key span, a non-numeric cursor, and a window size out of
  // range. Every one must give no layout and a non-empty error.
  for (const QByteArray& json : bad) {
    const viewer::LayoutReading read = viewer::LayoutFromJson(json);
    EXPECT_FALSE(read.layout) << json.toStdString();
    EXPECT_FALSE(read.error.isEmpty()) << json.toStdString();
  }
}
