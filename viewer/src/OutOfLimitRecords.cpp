#include "OutOfLimitRecords.h"

#include "BottomRow.h"
#include "viewer/DocumentChange.h"
#include "viewer/LimitChecks.h"
#include "viewer/LogDocument.h"
#include "viewer/TextConversion.h"

namespace viewer {

OutOfLimitRecords::OutOfLimitRecords(const LogDocument& document, BottomRow& bottom,
                                     QObject* parent)
    : QObject(parent), document_(document), bottom_(bottom) {
  connect(&document, &LogDocument::changed, this,
          [this](const DocumentChange& change) { Apply(change); });
  connect(&document, &LogDocument::limitsChanged, this, [this] { flags_.reset(); });
  connect(&document, &LogDocument::channelsChanged, this, [this] { flags_.reset(); });
  connect(&document, &LogDocument::readingChanged, this, [this](bool reading, bool) {
    if (reading) flags_.reset();
  });
}

void OutOfLimitRecords::Apply(const DocumentChange& change) {
  const int first = change.FirstChangedSlot(telemetry::LogKind::Realtime);
  if (flags_ && first != 0 && !change.reading) {
    AppendOutOfLimitFlags(document_.Store(), document_.Limits(), first, *flags_, LimitedChannels());
  }
}

std::vector<LimitedChannel> OutOfLimitRecords::LimitedChannels() const {
  std::vector<LimitedChannel> limited;
  const channels::ChannelSet& set = document_.Channels();
  for (size_t k = 0; k < set.Size(); ++k) {
    const channels::Channel& channel = set.Channels()[k];
    const config::FieldLimits* limits = document_.Limits().OfChannel(channel.definition.name);
    if (limits != nullptr && channel.log == telemetry::LogKind::Realtime) {
      limited.push_back({channel.definition.name, limits, document_.ChannelValuesOf(k)});
    }
  }
  return limited;
}

void OutOfLimitRecords::Move(int step) {
  QString status;
  const std::optional<int> slot = Step(bottom_.Position(), step, status);
  if (slot && *slot <= bottom_.Maximum()) bottom_.SetPosition(*slot);
  bottom_.ShowStatus(status);
}

std::optional<int> OutOfLimitRecords::Step(int from, int step, QString& status) {
  const config::Limits& limits = document_.Limits();
  if (limits.Empty()) {
    status = "No limits are set: limits.ini beside the program, or --limits FILE";
    return std::nullopt;
  }
  if (!flags_) {
    flags_.emplace();
    AppendOutOfLimitFlags(document_.Store(), limits, 1, *flags_, LimitedChannels());
  }
  const std::optional<OutOfLimitRecord> found =
      FindOutOfLimitRecord(document_.Store(), limits, *flags_, from, step, LimitedChannels());
  if (!found) {
    status = QString("No record %1 record %2 has a field outside its limits")
                 .arg(step > 0 ? "after" : "before")
                 .arg(from);
    return std::nullopt;
  }
  status = FromUtf8(OutOfLimitText(*found));
  return found->slot;
}

}  // namespace viewer
