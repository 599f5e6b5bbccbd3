// channels.ini and its expressions on any text: reading never fails hard, faults come in line
// order with a column inside their line, every channel has a value or NaN (never an infinity)
// for each record of its log, and the definitions kept are saved and read back the same.
#include <cmath>
#include <memory>

#include "FuzzSupport.h"
#include "channels/ChannelValues.h"
#include "channels/ChannelsFile.h"
#include "channels/StoreInputs.h"
#include "telemetry/LogTypes.h"

namespace {

// Every channel must come out with exactly this many values, one per record.
constexpr int kRecords = 4;

// Lines are fed in text order, which the fault-order check below depends on.
channels::ChannelsLoad Load(std::string_view text) {
  channels::ChannelsParser parser;
  for (std::string_view line : fuzz::SplitLines(text)) parser.Line(line);
  return channels::BuildChannelSet(std::move(parser).Result());
}

const telemetry::TelemetryStore& Records() {
  // The store is built on the first call only and shared by every input after it.
  static const std::unique_ptr<telemetry::TelemetryStore> store = [] {
    auto filled = std::make_unique<telemetry::TelemetryStore>(kRecords);
    // The records differ in what they carry: an empty field, a value of 1e300, a time that cannot
    // be read, a value just past the int32 range, and a short line.
    const char* lines[kRecords] = {
        "0,0,2017-03-02 12:00:00,QUOLAR-1,1,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20",
        "0,0,2017-03-02 12:00:00,QUOLAR-1,1,,-5,1e300,7,0,9,10,11,12,13,14,15,16,17,18,19,20",
        "0,0,bad time,QUOLAR-1,1,-4,5.5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20",
        "0,0,2017-03-02 12:00:10,QUOLAR-1,1,2147483648,5,6,7,8,9,10,11"};
    using telemetry::LogKind;
    for (int slot = 1; slot <= kRecords; ++slot) {
      filled->WritableRealtime(slot).Assign(lines[slot - 1]);
      // Slot 2 gets an empty WOD label, so channels meet a missing label.
      filled->WritableLabel(LogKind::Wod, slot) =
          slot == 2 ? "" : "2017-03-02 12:0" + std::to_string(slot);
      // Slots 1 and 3 share an HRD label, and so do slots 2 and 4.
      filled->WritableLabel(LogKind::Hrd, slot) = "2017-03-02 12:00:0" + std::to_string(slot % 2);
      double* wod = filled->WritableValues(LogKind::Wod, slot);
      double* hrd = filled->WritableValues(LogKind::Hrd, slot);
      // Values are written from index 1 through valueCount. WOD value k of slot s is k - s, so
      // slot 3 gives -2, -1, 0, … and a zero turns up in every record.
      for (int k = 1; k <= telemetry::TypeOf(LogKind::Wod).valueCount; ++k) wod[k] = k - slot;
      for (int k = 1; k <= telemetry::TypeOf(LogKind::Hrd).valueCount; ++k) hrd[k] = k * 1e-3;
    }
    for (const LogKind log : {LogKind::Realtime, LogKind::Wod, LogKind::Hrd}) {
      // Each log counts all four slots as held, so updates reach every record.
      filled->State().Count(log) = kRecords;
    }
    return filled;
  }();
  return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto lines = fuzz::SplitLines(text);
  const channels::ChannelsLoad load = Load(text);

  // Fault lines are 1-based and may repeat, but must never go back.
  int previous = 1;
  for (const channels::ChannelFault& fault : load.faults) {
    fuzz::Require(fault.line >= previous && fault.line <= static_cast<int>(lines.size()),
                  "faults in line order, within the text");
    const size_t width = fuzz::CodePoints(lines[static_cast<size_t>(fault.line - 1)]);
    // Width is counted in code points, and a column one past the end is allowed for a fault at the
    // line's end.
    fuzz::Require(fault.column >= 0 && static_cast<size_t>(fault.column) <= width + 1,
                  "a fault's column lies in its line");
    fuzz::Require(!fault.what.empty(), "every fault says why");
    previous = fault.line;
  }

  channels::ChannelValues values(load.set);
  const channels::StoreInputs inputs(Records());
  for (const auto log :
       {telemetry::LogKind::Realtime, telemetry::LogKind::Wod, telemetry::LogKind::Hrd}) {
    // Each log is updated over slots 1 through kRecords, which fills every channel whatever log it
    // draws on.
    values.Update(inputs, log, 1, kRecords);
  }
  for (size_t channel = 0; channel < load.set.Size(); ++channel) {
    fuzz::Require(values.Of(channel).size() == kRecords, "a value for every record");
    for (const double value : values.Of(channel)) {
      fuzz::Require(std::isnan(value) || std::isfinite(value), "a number or no value");
    }
  }

  // Saving and reading back must give no faults and the same definitions.
  const std::string saved = channels::FormatChannelsFile(load.set.Definitions());
  const channels::ChannelsLoad again = Load(saved);
  fuzz::Require(again.faults.empty() && again.set.Definitions() == load.set.Definitions(),
                "saved definitions read back the same");
  return 0;
}
