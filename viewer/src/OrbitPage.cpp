#include <qcustomplot.h>

#include <QLabel>
#include <QRadioButton>
#include <span>

#include "Controls.h"
#include "viewer/Pages.h"
#include "viewer/WindowLayout.h"

namespace viewer {

OrbitPage::OrbitPage(OrbitLog log, WindowControls& controls) {
  const bool wod = log == OrbitLog::Wod;
  setObjectName(wod ? "WodPage" : "HrdPage");

  auto* chart = new QCustomPlot(this);
  chart->setObjectName(wod ? "MSChart2" : "MSChart3");
  chart->setToolTip("graphical value");
  PlaceByTwips(chart, 2280, 480, 8295, 5175);
  (wod ? controls.wodChart : controls.hrdChart) = chart;

  const auto places = wod ? std::span<const SelectorPlace>(kWodSelectorPlaces)
                          : std::span<const SelectorPlace>(kHrdSelectorPlaces);
  for (const SelectorPlace& place : places) {
    PlaceByTwips(MakeSelector(this, place.index, controls), 240, place.y, place.width, 255);
  }

  auto* countLine = new QLabel(this);
  countLine->setObjectName(wod ? "Label4" : "Label5");
  countLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette palette = countLine->palette();
  palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
  countLine->setPalette(palette);
  if (wod) {
    PlaceByTwips(countLine, 1320, 5640, 9255, 255);
  } else {
    PlaceByTwips(countLine, 240, 5640, 10335, 255);
  }
  (wod ? controls.wodCountLine : controls.hrdCountLine) = countLine;
}

}  // namespace viewer
