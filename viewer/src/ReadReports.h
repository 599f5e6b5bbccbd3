#pragma once

#include <QObject>

class QWidget;

namespace document {
class LogDocument;
struct DocumentChange;
}  // namespace document

namespace viewer {

class BottomRow;
class Prompts;

// What the window says about reads in words: the missing-telemetry messages (a box, or the status
// line while following), the load report in the status line's tool tip after every read and
// update, notes on the set, a read that was stopped, and a table that is full.
class ReadReports : public QObject {
 public:
  ReadReports(const document::LogDocument& document, BottomRow& bottom, Prompts& prompts,
              QWidget* window, QObject* parent);

 private:
  void Apply(const document::DocumentChange& change);

  const document::LogDocument& document_;
  BottomRow& bottom_;
  Prompts& prompts_;
  QWidget* window_;
};

}  // namespace viewer
