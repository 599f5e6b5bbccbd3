/*
 * Moves the navigator between records flagged out of limits. Move asks Step for the target from
 * the navigator's position. Step puts either missing limits or no record found into the status
 * text, or returns the slot along with the document's out-of-limit text.
 */
#include "OutOfLimitRecords.h"

#include "BottomRow.h"
#include "document/LogDocument.h"
#include "document/OutOfLimit.h"
#include "document/TextConversion.h"

namespace viewer {

OutOfLimitRecords::OutOfLimitRecords(const document::LogDocument& document, BottomRow& bottom,
                                     QObject* parent)
    : QObject(parent), document_(document), bottom_(bottom) {}

void OutOfLimitRecords::Move(int step) {
  QString status;
  const std::optional<int> slot = Step(bottom_.Position(), step, status);
  // A slot past the navigator's maximum is not moved to, but its status is still shown.
  if (slot && *slot <= bottom_.Maximum()) bottom_.SetPosition(*slot);
  bottom_.ShowStatus(status);
}

std::optional<int> OutOfLimitRecords::Step(int from, int step, QString& status) {
  const config::Limits& limits = document_.Limits();
  if (limits.Empty()) {
    status = "No limits are set: limits.ini beside the program, or --limits FILE";
    return std::nullopt;
  }
  const std::optional<document::OutOfLimitRecord> found =
      document::FindOutOfLimitRecord(document_.Store(), limits, document_.OutOfLimitFlags(), from,
                                     step, document_.LimitedChannels());
  if (!found) {
    // Example: step 1 from record 40 reads "No record after record 40 has a field outside its
    // limits".
    status = QString("No record %1 record %2 has a field outside its limits")
                 .arg(step > 0 ? "after" : "before")
                 .arg(from);
    return std::nullopt;
  }
  status = document::FromUtf8(document::OutOfLimitText(*found));
  return found->slot;
}

}  // namespace viewer
