#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace document {
class LogDocument;
}  // namespace document

namespace viewer {

class BottomRow;

// Next and Previous Out-of-Limit Record, from the document's flags of the real-time records that
// have a field or a computed channel outside its limits.
class OutOfLimitRecords : public QObject {
 public:
  OutOfLimitRecords(const document::LogDocument& document, BottomRow& bottom, QObject* parent);

  // Moves the navigator to the nearest record after (step 1) or before (step -1) the one it
  // shows that has a field outside its limits, naming the fields in the status line.
  void Move(int step);
  // The record a move from slot `from` lands on, if any, and what the status line says.
  std::optional<int> Step(int from, int step, QString& status);

 private:
  const document::LogDocument& document_;
  BottomRow& bottom_;
};

}  // namespace viewer
