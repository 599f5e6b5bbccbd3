#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "viewer/LimitChecks.h"

namespace viewer {

class BottomRow;
class LogDocument;
struct DocumentChange;

// Next and Previous Out-of-Limit Record: which real-time records have a field or a computed
// channel outside its limits, found once and kept up to date with the document (new records add
// their flags; new limits, new channels or a new read start over).
class OutOfLimitRecords : public QObject {
 public:
  OutOfLimitRecords(const LogDocument& document, BottomRow& bottom, QObject* parent);

  // Moves the navigator to the nearest record after (step 1) or before (step -1) the one it
  // shows that has a field outside its limits, naming the fields in the status line.
  void Move(int step);
  // The record a move from slot `from` lands on, if any, and what the status line says.
  std::optional<int> Step(int from, int step, QString& status);

 private:
  void Apply(const DocumentChange& change);
  // The document's real-time channels that have limits.
  std::vector<LimitedChannel> LimitedChannels() const;

  const LogDocument& document_;
  BottomRow& bottom_;
  std::optional<std::vector<char>> flags_;  // by slot from 1; none until first asked
};

}  // namespace viewer
