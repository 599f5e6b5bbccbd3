/*
 * Checks how values are judged against their configured limits, and how records outside those
 * limits are flagged, found and described. The order of a limit's four parts is warning low,
 * warning high, alarm low, alarm high, as the cases below bear out. LimitMarks turns one field's
 * limits and values into chart lines and coloured rows. RecordLimitStates judges one record's
 * fields. AppendOutOfLimitFlags keeps one flag per stored real-time record, recomputed from a
 * given slot. FindOutOfLimitRecord then steps through those flags in either direction, and
 * OutOfLimitText names what is outside.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "LogLines.h"
#include "document/OutOfLimit.h"
#include "viewer/LimitChecks.h"

using config::LimitState;
using namespace viewer;

namespace {

// Field 5 has all four limits, field 18 only a warning high of 40, and field 104 only an alarm
// high.
config::Limits SomeLimits() {
  config::Limits limits;
  limits.fields[5] = {100, 200, 50, 250};  // PanelVoltX
  limits.fields[18] = {{}, 40, {}, {}};    // BattTemp0
  limits.fields[104] = {{}, {}, {}, 30};   // WOD Temp PA: not a real-time field
  return limits;
}

}  // namespace

TEST(LimitChecks, TheFieldChartMarksLinesAndRowsOutside) {
  const ChartMarks marks =
      LimitMarks({100, 200, 50, {}}, std::vector<double>{150, 40, 99, 300, 201, 100});
  // One line for each limit that is set: warning low 100, warning high 200 and alarm low 50. The
  // missing alarm high draws none.
  ASSERT_EQ(marks.lines.size(), 3u);
  EXPECT_EQ(marks.lines[0].value, 100);
  EXPECT_EQ(marks.lines[0].colour, kWarningColour);
  EXPECT_EQ(marks.lines[2].value, 50);
  EXPECT_EQ(marks.lines[2].colour, kAlarmColour);
  ASSERT_EQ(marks.colouredRows.size(), 2u);  // warnings below, alarms drawn above them
  EXPECT_EQ(marks.colouredRows[0].colour, kWarningColour);
  EXPECT_EQ(marks.colouredRows[0].rows, (std::vector<int>{3, 4, 5}));  // no alarm_high: 300 warns
  EXPECT_EQ(marks.colouredRows[1].colour, kAlarmColour);
  EXPECT_EQ(marks.colouredRows[1].rows, (std::vector<int>{2}));
  // With no limits set, no row is coloured.
  EXPECT_TRUE(LimitMarks({}, std::vector<double>{1, 2}).colouredRows.empty());
}

TEST(LimitChecks, ARecordsFieldsAreJudgedByTheirValuesAndEmptyOnesNotAtAll) {
  telemetry::RealtimeRecord record;
  record.Assign(MarkerLine({{5, "260"}, {18, "41.5"}}));
  // 260 is above field 5's alarm high of 250, and 41.5 is above field 18's warning high of 40.
  EXPECT_EQ(document::RecordLimitStates(record, SomeLimits()),
            (std::map<int, LimitState>{{5, LimitState::Alarm}, {18, LimitState::Warning}}));
  record.Assign(MarkerLine({{5, ""}, {18, "12"}}));
  // An empty value leaves its field out of the map; a value inside its limits still appears, as
  // Normal.
  EXPECT_EQ(document::RecordLimitStates(record, SomeLimits()),
            (std::map<int, LimitState>{{18, LimitState::Normal}}));
}

TEST(LimitChecks, StepsToTheNearestRecordOutsideItsLimitsEitherWay) {
  auto store = std::make_unique<telemetry::TelemetryStore>();
  const char* values[] = {"150", "150", "210", "150", "260", "150"};
  // Field 5's values give a warning in slot 3 (210 is above 200) and an alarm in slot 5 (260 is
  // above 250).
  for (int r = 1; r <= 6; ++r) store->WritableRealtime(r).Assign(MarkerLine({{5, values[r - 1]}}));
  store->WritableRealtime(7).Assign(
      MarkerLine({{5, "999"}}));  // beyond the count: not a record now
  // With the count at 6, slot 7's value of 999 must not get a flag.
  store->State().Count(telemetry::LogKind::Realtime) = 6;
  const config::Limits limits = SomeLimits();
  std::vector<char> flags;
  // Starting at slot 1 with an empty vector builds one flag per counted record.
  document::AppendOutOfLimitFlags(*store, limits, 1, flags);
  EXPECT_EQ(flags, (std::vector<char>{0, 0, 1, 0, 1, 0}));
  const struct {
    int from, step;
    std::optional<int> found;
  } cases[] = {{1, 1, 3}, {3, 1, 5}, {5, 1, {}}, {6, -1, 5}, {5, -1, 3}, {3, -1, {}}, {40, -1, 5}};
  for (const auto& c : cases) {
    const auto found = document::FindOutOfLimitRecord(*store, limits, flags, c.from, c.step);
    // The streamed start and step name the failing case.
    EXPECT_EQ(found ? std::optional(found->slot) : std::nullopt, c.found) << c.from << c.step;
  }
  // A record read again changes its flag and the ones after it, the earlier ones stay.
  store->WritableRealtime(5).Assign(MarkerLine({{5, "150"}, {18, "45"}}));
  store->WritableRealtime(6).Assign(MarkerLine({{5, "260"}}));
  // Recomputing from slot 5 keeps flags 1 to 4. Slot 5 becomes a warning only through BattTemp0
  // (45 is above 40), and slot 6 becomes an alarm.
  document::AppendOutOfLimitFlags(*store, limits, 5, flags);
  EXPECT_EQ(flags, (std::vector<char>{0, 0, 1, 0, 1, 1}));
  // From slot 4 forward the search finds slot 5. Its text names only the field still outside,
  // since PanelVoltX is back at 150.
  EXPECT_EQ(document::OutOfLimitText(*document::FindOutOfLimitRecord(*store, limits, flags, 4, 1)),
            "Record 5: BattTemp0 warning");
}

// A real-time channel with limits flags its records as a field does; a record without a value
// is never outside.
TEST(LimitChecks, ChannelsOutsideTheirLimitsAreFoundAndNamed) {
  // Every record has PanelVoltX at 150 except record 4, which holds an alarm at 260.
  auto store = std::make_unique<telemetry::TelemetryStore>();
  for (int r = 1; r <= 6; ++r) store->WritableRealtime(r).Assign(MarkerLine({{5, "150"}}));
  store->WritableRealtime(4).Assign(MarkerLine({{5, "260"}}));
  store->State().Count(telemetry::LogKind::Realtime) = 6;
  const config::Limits limits = SomeLimits();
  // Only a warning high of 10 and an alarm high of 20, so 15 warns and 25 alarms.
  const config::FieldLimits power{{}, 10, {}, 20};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The NaN in slot 3 and the missing slot 6 both count as no value and are never flagged.
  const std::vector<double> values{5, 15, nan, 25, 5};  // slot 6 not computed yet
  const document::LimitedChannel channels[] = {{"Power", &power, values}};
  std::vector<char> flags;
  document::AppendOutOfLimitFlags(*store, limits, 1, flags, channels);
  // Slot 2 is flagged by the channel alone, and slot 4 by both the field and the channel.
  EXPECT_EQ(flags, (std::vector<char>{0, 1, 0, 1, 0, 0}));
  const auto found = document::FindOutOfLimitRecord(*store, limits, flags, 2, 1, channels);
  ASSERT_TRUE(found);
  // Fields are listed before channels in the text of one record.
  EXPECT_EQ(document::OutOfLimitText(*found), "Record 4: PanelVoltX alarm, Power alarm");
  EXPECT_EQ(document::OutOfLimitText(
                *document::FindOutOfLimitRecord(*store, limits, flags, 4, -1, channels)),
            "Record 2: Power warning");
}
