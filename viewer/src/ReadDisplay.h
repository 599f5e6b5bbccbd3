#pragma once

#include <QObject>
#include <QWidget>
#include <set>
#include <vector>

#include "telemetry/LogKind.h"

namespace document {
class LogDocument;
struct DocumentChange;
}  // namespace document

namespace viewer {

class BottomRow;
class ChartFrame;
class FitterPage;
class OrbitPage;

// Shows the reading of the set in the window: while a read runs, the path in the status line,
// the navigator text and maximum counting up, the record time label of the newest record and the
// busy pointer; whenever they change, the message slots and the count lines. A read's end leaves
// no count line it did not write: a log it did not read (a stop, a sibling that is the chosen
// file itself, a set from elsewhere) has none.
class ReadDisplay : public QObject {
 public:
  ReadDisplay(const document::LogDocument& document, QWidget* window, BottomRow& bottom,
              ChartFrame& chartFrame, FitterPage& fitter, std::vector<OrbitPage*> pages);

 private:
  void Apply(const document::DocumentChange& change);
  void ReadingChanged(bool reading);

  const document::LogDocument& document_;
  QWidget* window_;
  BottomRow& bottom_;
  ChartFrame& chartFrame_;
  FitterPage& fitter_;
  std::vector<OrbitPage*> pages_;
  std::set<telemetry::LogKind> countLinesWritten_;  // by the running read
};

}  // namespace viewer
