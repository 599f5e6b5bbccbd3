#include "OrbitPage.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <span>

#include "FieldSelectors.h"
#include "WindowLayout.h"
#include "telemetry/FieldCatalogue.h"

namespace viewer {

OrbitPage::OrbitPage(telemetry::LogKind log, FieldSelectors& selectors) {
  const bool wod = log == telemetry::LogKind::Wod;
  setObjectName(wod ? "WodPage" : "HrdPage");

  chart_ = new QCustomPlot(this);
  chart_->setObjectName(wod ? "MSChart2" : "MSChart3");
  chart_->setToolTip("graphical value");
  PlaceByTwips(chart_, 2280, 480, 8295, 5175);

  // Every field of the log has its selector; those without a place here stay out of sight.
  auto* hidden = new QWidget(this);
  hidden->setObjectName(wod ? "WodHiddenControls" : "HrdHiddenControls");
  hidden->hide();
  const auto places = wod ? std::span<const SelectorPlace>(kWodSelectorPlaces)
                          : std::span<const SelectorPlace>(kHrdSelectorPlaces);
  for (const telemetry::FieldEntry& field : telemetry::FieldCatalogue::Entries()) {
    if (field.log != log) continue;
    const auto place = std::find_if(places.begin(), places.end(),
                                    [&](const SelectorPlace& p) { return p.index == field.index; });
    if (place == places.end()) {
      selectors.Make(hidden, field.index);
    } else {
      PlaceByTwips(selectors.Make(this, field.index), 240, place->y, place->width, 255);
    }
  }

  countLine_ = new QLabel(this);
  countLine_->setObjectName(wod ? "Label4" : "Label5");
  countLine_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette palette = countLine_->palette();
  palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
  countLine_->setPalette(palette);
  if (wod) {
    PlaceByTwips(countLine_, 1320, 5640, 9255, 255);
  } else {
    PlaceByTwips(countLine_, 240, 5640, 10335, 255);
  }
}

void OrbitPage::ShowCountLine(const QString& text) { countLine_->setText(text); }

}  // namespace viewer
