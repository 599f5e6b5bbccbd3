#pragma once

#include <QPoint>
#include <QRect>
#include <array>
#include <span>
#include <string>

#include "telemetry/LogKind.h"

class QWidget;

namespace viewer {

// Window geometry is given in twips; 15 twips are one pixel at 96 dpi.
constexpr int Twips(int twips) { return twips / 15; }
inline QRect TwipsRect(int x, int y, int width, int height) {
  return QRect(Twips(x), Twips(y), Twips(width), Twips(height));
}
// Places a widget by twips relative to its container.
void PlaceByTwips(QWidget* widget, int x, int y, int width, int height);

inline constexpr int kClientWidth = 727;   // 10905 twips
inline constexpr int kClientHeight = 771;  // 11565 twips

// A field selector in a column of the WOD or HRD page: index, y and width in twips.
struct SelectorPlace {
  int index;
  int y;
  int width;
};

inline constexpr std::array<SelectorPlace, 20> kWodSelectorPlaces{{
    {102, 600, 1695},  {103, 840, 2055},  {104, 1080, 1695}, {105, 1440, 1935}, {106, 1680, 2055},
    {107, 1920, 1935}, {108, 2160, 1815}, {109, 2400, 1935}, {110, 2640, 1815}, {111, 3000, 1815},
    {112, 3240, 1935}, {113, 3480, 2055}, {114, 3720, 1935}, {115, 3960, 1815}, {116, 4200, 1575},
    {118, 4560, 1695}, {117, 4800, 1695}, {119, 5040, 1695}, {120, 5280, 1575}, {101, 5640, 1095},
}};

inline constexpr std::array<SelectorPlace, 9> kHrdSelectorPlaces{{
    {85, 600, 1455},
    {86, 840, 1455},
    {87, 1080, 1575},
    {88, 1320, 1575},
    {89, 1560, 1575},
    {90, 1800, 1575},
    {91, 2160, 1695},
    {94, 2400, 1695},
    {97, 2640, 1815},
}};

// The page of a sibling log (WOD, HRD): the names its controls go by, where its selectors stand
// (fields without a place get a selector out of sight) and its count line (twips).
struct EntryPagePlan {
  telemetry::LogKind log;
  const char* page;
  const char* chart;
  const char* hiddenControls;
  const char* countLine;
  std::span<const SelectorPlace> places;
  std::array<int, 4> countLineTwips;
};

inline constexpr EntryPagePlan kEntryPages[] = {
    {telemetry::LogKind::Wod,
     "WodPage",
     "MSChart2",
     "WodHiddenControls",
     "Label4",
     kWodSelectorPlaces,
     {1320, 5640, 9255, 255}},
    {telemetry::LogKind::Hrd,
     "HrdPage",
     "MSChart3",
     "HrdHiddenControls",
     "Label5",
     kHrdSelectorPlaces,
     {240, 5640, 10335, 255}},
};

// The plan of a sibling log's page; a log without a row gets names of its own and no places.
EntryPagePlan EntryPageOf(telemetry::LogKind log);

// The field panel: three columns of 22 rows holding the real-time fields in index order, but for
// these, which have no visible place.
inline constexpr std::array<int, 3> kRealtimeFieldsWithoutPlace{2, 3, 68};
inline constexpr int kLastUnitLabel = 70;
struct PanelColumn {
  int selectorX;
  int valueX;
  int unitX;
};
inline constexpr std::array<PanelColumn, 3> kPanelColumns{
    {{120, 2040, 2880}, {3600, 5520, 6360}, {7320, 9240, 10080}}};
inline constexpr int kPanelRows = 22;
inline constexpr int kPanelTop = 480;
inline constexpr int kPanelRowHeight = 240;

}  // namespace viewer
