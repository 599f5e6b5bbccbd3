#pragma once

#include <QObject>
#include <optional>
#include <vector>

#include "viewer/ChartView.h"

namespace document {
class LogDocument;
struct DocumentChange;
struct ReadEnd;
}  // namespace document

namespace viewer {

class BottomRow;
class FieldSelection;
class QcpChartSurface;
struct ViewerState;

// What the main window's field panel, navigator and charts do with the document's changes.
// After a read of the set: field 5 charted and the record at the navigator shown, or, when the
// read keeps the user's place (Reload, Follow Logs), the navigator, the field and what each
// chart showed. After new records: the navigator's maximum (a navigator parked on the last
// record follows the newest), the charts showing them, the record shown if it was read anew.
class WindowUpdates : public QObject {
 public:
  WindowUpdates(const document::LogDocument& document, FieldSelection& selection, BottomRow& bottom,
                const ViewerState& state, std::vector<QcpChartSurface*> charts, QObject* parent);

 private:
  struct Place {
    std::optional<int> position;
    std::optional<int> field;
    std::vector<std::optional<ChartView>> views;
  };
  void ReadingChanged(bool reading, bool keepPlace);
  void Apply(const document::DocumentChange& change);
  void Ended(const document::ReadEnd& end);
  // A read waits for the user: the records read so far, as at its end.
  void ShowSoFar(const document::DocumentChange& change);
  void Updated(const document::DocumentChange& change);

  const document::LogDocument& document_;
  FieldSelection& selection_;
  BottomRow& bottom_;
  const ViewerState& state_;
  std::vector<QcpChartSurface*> charts_;
  std::optional<Place> kept_;  // taken when a read that keeps it starts
};

}  // namespace viewer
