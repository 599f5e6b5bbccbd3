#pragma once

#include <QObject>
#include <optional>
#include <vector>

#include "viewer/ChartView.h"

namespace viewer {

class BottomRow;
class FieldSelection;
class LogDocument;
class QcpChartSurface;
struct DocumentChange;
struct ReadEnd;
struct ViewerState;

// What the main window's field panel, navigator and charts do with the document's changes.
// After a read of the set: field 5 charted and the record at the navigator shown, or, when the
// read keeps the user's place (Reload, Follow Logs), the navigator, the field and what each
// chart showed. After new records: the navigator's maximum (a navigator parked on the last
// record follows the newest), the charts showing them, the record shown if it was read anew.
class WindowUpdates : public QObject {
 public:
  WindowUpdates(const LogDocument& document, FieldSelection& selection, BottomRow& bottom,
                const ViewerState& state, std::vector<QcpChartSurface*> charts, QObject* parent);

 private:
  struct Place {
    std::optional<int> position;
    std::optional<int> field;
    std::vector<std::optional<ChartView>> views;
  };
  void ReadingChanged(bool reading, bool keepPlace);
  void Apply(const DocumentChange& change);
  void Ended(const ReadEnd& end);
  void Updated(const DocumentChange& change);

  const LogDocument& document_;
  FieldSelection& selection_;
  BottomRow& bottom_;
  const ViewerState& state_;
  std::vector<QcpChartSurface*> charts_;
  std::optional<Place> kept_;  // taken when a read that keeps it starts
};

}  // namespace viewer
