// The document keeps the channels' values current from its change notices: only the records a
// change names are computed, and a delta of the first new record uses the last old one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "RealtimeRows.h"
#include "channels/StoreInputs.h"
#include "document/ChannelUpdate.h"

using telemetry::LogKind;

namespace {

// The store's inputs, noting the lowest slot read and how many values were read.
class CountingInputs final : public channels::ChannelInputs {
 public:
  explicit CountingInputs(const telemetry::TelemetryStore& store) : store_(store) {}
  void FieldValues(const telemetry::FieldEntry& field, int first,
                   std::span<double> out) const override {
    lowest = std::min(lowest, first);
    read += out.size();
    store_.FieldValues(field, first, out);
  }
  void RecordTimes(LogKind log, int first, std::span<double> out) const override {
    store_.RecordTimes(log, first, out);
  }
  mutable int lowest = 1 << 30;
  mutable size_t read = 0;

 private:
  channels::StoreInputs store_;
};

std::vector<RealtimeRow> Rows(int first, int last) {
  std::vector<RealtimeRow> rows;
  for (int r = first; r <= last; ++r) {
    rows.push_back({"2017-03-02 12:00:" + std::to_string(10 + r), std::to_string(r * r), "2"});
  }
  return rows;
}

document::DocumentChange Changed(int firstSlot, int lastSlot, int countBefore) {
  document::DocumentChange change;
  telemetry::LogChange& log = change.Of(LogKind::Realtime);
  log.countBefore = countBefore;
  log.count = lastSlot;
  log.firstSlot = firstSlot;
  log.lastSlot = lastSlot;
  return change;
}

}  // namespace

TEST(ChannelUpdate, OnlyTheChangedRecordsAreComputed) {
  channels::ChannelSet set;
  ASSERT_TRUE(set.Add({"Step", "", "delta(PanelVoltX)"}).empty());
  ASSERT_TRUE(set.Add({"Power", "mW", "PanelVoltX * PanelCurrentX / 1000"}).empty());
  auto store = std::make_unique<telemetry::TelemetryStore>(100);
  FillRows(*store, Rows(1, 50));
  channels::ChannelValues values(set);
  document::DocumentChange opened = Changed(1, 50, 0);
  opened.end = document::ReadEnd{};
  document::UpdateChannelValues(values, channels::StoreInputs(*store), *store, opened);
  ASSERT_EQ(values.Of(0).size(), 50u);

  const struct {
    const char* what;
    int first, last;
    int lowestRead;  // delta looks one record back
  } updates[] = {
      {"two appended", 51, 52, 50},
      {"one appended", 53, 53, 52},
      {"one rewritten among the old", 20, 53, 19},
  };
  for (const auto& update : updates) {
    FillRows(*store, Rows(update.first, update.last), update.first);
    const CountingInputs inputs(*store);
    document::UpdateChannelValues(values, inputs, *store,
                                  Changed(update.first, update.last, update.first - 1));
    EXPECT_EQ(inputs.lowest, update.lowestRead) << update.what;
    // Two fields of one channel and one of the other over the records, and the one before.
    EXPECT_LE(inputs.read, 3u * static_cast<size_t>(update.last - update.first + 2)) << update.what;
    ASSERT_EQ(values.Of(0).size(), static_cast<size_t>(update.last)) << update.what;
    for (int slot = update.first; slot <= update.last; ++slot) {
      const auto i = static_cast<size_t>(slot - 1);
      EXPECT_EQ(values.Of(0)[i], slot * slot - (slot - 1) * (slot - 1)) << update.what << slot;
      EXPECT_EQ(values.Of(1)[i], slot * slot * 2 / 1000.0) << update.what << slot;
    }
  }
  EXPECT_TRUE(std::isnan(values.Of(0)[0]));  // no record before the first

  // A change that names nothing of the log reads nothing.
  const CountingInputs untouched(*store);
  document::UpdateChannelValues(values, untouched, *store, Changed(0, 0, 53));
  EXPECT_EQ(untouched.read, 0u);
}
