#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "Controls.h"
#include "viewer/Pages.h"
#include "viewer/WindowLayout.h"

namespace viewer {

RealtimePage::RealtimePage(WindowControls& controls) {
  setObjectName("RealtimePage");
  int position = 0;
  for (int index = 0; index <= 67; ++index) {
    if (index == 2 || index == 3) continue;  // UTCTime and SatelliteId have no visible place
    const PanelColumn& column = kPanelColumns[position / kPanelRows];
    const int y = kPanelTop + kPanelRowHeight * (position % kPanelRows);
    PlaceByTwips(MakeSelector(this, index, controls), column.selectorX, y, 1815, 255);
    PlaceByTwips(MakeValueBox(this, index, controls), column.valueX, y, 735, 285);
    PlaceByTwips(MakeUnitLabel(this, index, controls), column.unitX, y, 375, 255);
    ++position;
  }
}

}  // namespace viewer
