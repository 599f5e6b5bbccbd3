/*
 * Places widgets from twip coordinates and finds a sibling log's page plan. A log listed in
 * kEntryPages gets its row; any other log gets a plan built from its type key.
 */
#include "WindowLayout.h"

#include <QWidget>
#include <map>

#include "telemetry/LogTypes.h"

namespace viewer {

void PlaceByTwips(QWidget* widget, int x, int y, int width, int height) {
  widget->setGeometry(TwipsRect(x, y, width, height));
}

EntryPagePlan EntryPageOf(telemetry::LogKind log) {
  for (const EntryPagePlan& plan : kEntryPages) {
    if (plan.log == log) return plan;
  }
  // Names made of the log's key ("xyzPage", "xyzChart" ...), kept for the program's run.
  static std::map<telemetry::LogKind, std::array<std::string, 4>> names;
  // The strings sit in a static map, so the char pointers in the returned plan outlive this call.
  auto& made = names[log];
  const std::string key(telemetry::TypeOf(log).key);
  made = {key + "Page", key + "Chart", key + "HiddenControls", key + "CountLine"};
  // An empty places span gives every field an out-of-sight selector; the count line takes the HRD
  // page's rectangle.
  return {log, made[0].c_str(),        made[1].c_str(), made[2].c_str(), made[3].c_str(),
          {},  {240, 5640, 10335, 255}};
}

}  // namespace viewer
