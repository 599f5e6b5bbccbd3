/*
 * Builds the page of one sibling log from its plan: the group chart, a selector for each catalogue
 * field of that log, and a grey, right-aligned count line, all placed by twips. Selectors whose
 * field has a place in the plan sit on the page; the others are made inside a hidden widget.
 */
#include "OrbitPage.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "FieldSelectors.h"
#include "telemetry/FieldCatalogue.h"

namespace viewer {

OrbitPage::OrbitPage(const EntryPagePlan& plan, FieldSelectors& selectors) : log_(plan.log) {
  setObjectName(plan.page);

  chart_ = new QCustomPlot(this);
  chart_->setObjectName(plan.chart);
  chart_->setToolTip("graphical value");
  PlaceByTwips(chart_, 2280, 480, 8295, 5175);

  // Every field of the log has its selector; those without a place here stay out of sight.
  auto* hidden = new QWidget(this);
  hidden->setObjectName(plan.hiddenControls);
  hidden->hide();
  for (const telemetry::FieldEntry& field : telemetry::FieldCatalogue::Entries()) {
    if (field.log != plan.log) continue;
    // A linear search of the plan's places for this field's index; the first match wins.
    const auto place = std::find_if(plan.places.begin(), plan.places.end(),
                                    [&](const SelectorPlace& p) { return p.index == field.index; });
    if (place == plan.places.end()) {
      selectors.Make(hidden, field.index);
    } else {
      // Every placed selector shares the same left edge and height; only the row and width come
      // from the plan.
      PlaceByTwips(selectors.Make(this, field.index), 240, place->y, place->width, 255);
    }
  }

  countLine_ = new QLabel(this);
  countLine_->setObjectName(plan.countLine);
  countLine_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette palette = countLine_->palette();
  palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
  countLine_->setPalette(palette);
  const auto [x, y, width, height] = plan.countLineTwips;
  PlaceByTwips(countLine_, x, y, width, height);
}

void OrbitPage::ShowCountLine(const QString& text) { countLine_->setText(text); }

}  // namespace viewer
