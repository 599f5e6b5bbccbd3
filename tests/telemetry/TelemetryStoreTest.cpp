/*
 * Tests the table's capacity. Slots are numbered from 1 up to the capacity, and reads outside that
 * range throw out_of_range. Records beyond the capacity are counted and reported but not stored,
 * and never-filled slots read empty. SetCapacity clamps to 1..kMaxTableSlots and drops slots above
 * the new limit. The file also checks how real-time records split columns of empty, very long and
 * copied lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "LogLines.h"
#include "RecordingListener.h"
#include "TempFolder.h"
#include "telemetry/LogSet.h"

using namespace telemetry;

TEST(TelemetryStore, CapacityBoundsTheSlotsAndCountsGoOn) {
  TempFolder folder;
  // With capacity 3 and five records in each log, counts reach 5 and three records are stored. The
  // report gives 5 − 3 = 2 beyond capacity.
  auto store = std::make_unique<TelemetryStore>(3);
  RecordingListener listener;
  std::string log = std::string(kHeaderLine) + "\r\n";
  std::string wod;
  for (int i = 1; i <= 5; ++i) {
    log += MarkerLine({{0, "f" + std::to_string(i)}}) + "\r\n";
    wod += "T" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  }
  folder.Write("pass_wo.log", wod);
  ReadLogSet({folder.Write("pass_rt.log", log)}, *store, listener);

  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 5);
  EXPECT_EQ(store->StoredCount(LogKind::Realtime), 3);
  EXPECT_EQ(store->Realtime(3).Field(0), "f3");
  EXPECT_EQ(store->State().Report(telemetry::LogKind::Realtime).beyondCapacity, 2);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), 5);
  EXPECT_EQ(store->Wod(3).TimeLabel, "T3");
  EXPECT_EQ(store->Wod(3).Values[1], 3);
  EXPECT_EQ(store->State().Report(telemetry::LogKind::Wod).beyondCapacity, 2);
  EXPECT_THROW(store->Realtime(4), std::out_of_range);
  // Slot 0 throws too, here through the const overload.
  EXPECT_THROW(std::as_const(*store).Wod(0), std::out_of_range);
}

TEST(TelemetryStore, NeverFilledSlotsReadEmpty) {
  const auto store = std::make_unique<const TelemetryStore>(kMaxTableSlots);
  EXPECT_EQ(store->Capacity(), kMaxTableSlots);
  // Slot kMaxTableSlots itself is inside the table.
  EXPECT_EQ(store->Realtime(kMaxTableSlots).FieldCount(), 0);
  EXPECT_EQ(store->Realtime(7).TimeLabel(), "");
  EXPECT_EQ(store->Hrd(12).TimeLabel, "");
  EXPECT_EQ(store->Wod(12).Values[5], 0);
}

TEST(TelemetryStore, SettingTheCapacityClampsAndDropsSlotsAboveIt) {
  TelemetryStore store;
  EXPECT_EQ(store.Capacity(), kDefaultTableSlots);
  store.WritableRealtime(10).Assign(MarkerLine({{0, "ten"}}));
  store.SetCapacity(20);
  EXPECT_EQ(store.Realtime(10).Field(0), "ten");
  store.SetCapacity(5);
  // Shrinking to 5 dropped slot 10, so growing back to 20 gives an empty slot.
  store.SetCapacity(20);
  EXPECT_EQ(std::as_const(store).Realtime(10).Field(0), "");  // dropped, not kept behind
  for (const auto& [asked, given] :
       {std::pair{0, 1}, {-4, 1}, {kMaxTableSlots + 1, kMaxTableSlots}}) {
    store.SetCapacity(asked);
    EXPECT_EQ(store.Capacity(), given) << asked;
  }
}

TEST(RealtimeRecord, ColumnsOfShortLongAndCopiedRecords) {
  const std::string wide(70000, 'w');  // beyond 16-bit column ends
  const struct {
    std::string line;
    int fieldCount;
    int column;
    std::string expected;
  } cases[] = {
      {"", 1, 0, ""},
      {"a,,c", 3, 1, ""},
      {"a,,c", 3, 2, "c"},
      {MarkerLine({{68, "END"}}) + ",x,y", 69, 68, "END"},
      {"a," + wide + ",b", 3, 2, "b"},
      {"a," + wide + ",b", 3, 1, wide},
      {"0,1,2,3,4,5,6,7,,9", 10, 8, ""},  // an empty column where a mark stands
      {"0,1,2,3,4,5,6,7,,9", 10, 9, "9"},
      {MarkerLine({{5, wide}, {66, ""}}), 69, 67, "c67"},  // marks beyond 16 bits
      {MarkerLine({{5, wide}}), 69, 64, "c64"},
      {MarkerLine(), 69, 15, "c15"},
  };
  for (const auto& c : cases) {
    RealtimeRecord record;
    record.Assign(c.line);
    // An empty line has one empty field. Field(fieldCount), one past the last column, reads empty
    // on both the original and the copy.
    EXPECT_EQ(record.FieldCount(), c.fieldCount) << c.line.substr(0, 20);
    EXPECT_EQ(record.Field(c.column), c.expected) << c.line.substr(0, 20);
    const RealtimeRecord copy = record;
    EXPECT_EQ(copy.Field(c.column), c.expected);
    EXPECT_EQ(copy.Field(c.fieldCount), "");
  }
}
