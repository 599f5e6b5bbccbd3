/*
 * Lists every chartable or exportable field as a fixed table of FieldEntry rows, giving each its
 * index, caption, unit, log and the element within that log's record. Small constexpr helpers
 * build the rows for each log. A static vector copied from the table is the list that all lookups
 * search, and tests may append rows to it. Lookups go by index or by qualified name, which
 * prefixes the caption with the log's name for sibling logs.
 */
#include "telemetry/FieldCatalogue.h"

#include <algorithm>
#include <array>
#include <vector>

#include "telemetry/LogTypes.h"

namespace telemetry {
namespace {

// A real-time field's element is its own index; the last flag argument is left at its default.
constexpr FieldEntry Rt(int index, std::string_view caption, std::string_view unit = {}) {
  return {index, caption, unit, LogKind::Realtime, index, true};
}
// A real-time field whose value is a text: charted by the number it starts with, as every
// real-time field, but exported as its text.
constexpr FieldEntry RtText(int index, std::string_view caption) {
  return {index, caption, {}, LogKind::Realtime, index, true, true};
}
// The element is given explicitly because HRD indexes do not follow the elements: 85 maps to 2 and
// 91 to 8, while 94 and 97 map to 11 and 14.
constexpr FieldEntry Hrd(int index, std::string_view caption, int element) {
  return {index, caption, {}, LogKind::Hrd, element, true};
}
// The element is the index less 100, so 101 maps to element 1 and 120 to element 20.
constexpr FieldEntry Wod(int index, std::string_view caption) {
  return {index, caption, {}, LogKind::Wod, index - 100, true};
}

// Every index in this table is distinct. Find returns the first match, so a row added later with a
// repeated index cannot be reached through it.
constexpr std::array kEntries{
    Rt(0, "DecodeErrorCount"),
    Rt(1, "DecodeFrequency"),
    RtText(2, "UTCTime"),
    RtText(3, "SatelliteId"),
    Rt(4, "FrameId"),
    Rt(5, "PanelVoltX", "mV"),
    Rt(6, "PanelVoltY", "mV"),
    Rt(7, "PanelVoltZ", "mV"),
    Rt(8, "BattVolt0", "mV"),
    Rt(9, "PanelCurrentX", "mA"),
    Rt(10, "PanelCurrentY", "mA"),
    Rt(11, "PanelCurrentZ", "mA"),
    Rt(12, "PanelCurrentTotal", "mA"),
    Rt(13, "SystemCurrentTotal", "mA"),
    Rt(14, "RebootCount"),
    Rt(15, "EpsConvTemp1", "C"),
    Rt(16, "EpsConvTemp2", "C"),
    Rt(17, "EpsConvTemp3", "C"),
    Rt(18, "BattTemp0", "C"),
    Rt(19, "LatchCount5_0"),
    Rt(20, "ChannelCurrent5_0"),
    Rt(21, "ResetCause"),
    Rt(22, "PptTrackingMode"),
    Rt(23, "iMTQ_mode"),
    Rt(24, "iMTQ_error"),
    Rt(25, "iMTQ_confset"),
    Rt(26, "iMTQ_MCUtemp", "C"),
    Rt(27, "AsibSunSensXp", "lux"),
    Rt(28, "AsibSunSensXm", "lux"),
    Rt(29, "AsibSunSensYp", "lux"),
    Rt(30, "AsibSunSensYm", "lux"),
    Rt(31, "AsibSunSensZp", "kux"),
    Rt(32, "AsibSunSensZm", "lux"),
    Rt(33, "AsibBusVolt3_3", "mV"),
    Rt(34, "iMTQ_uptime", "sec"),
    Rt(35, "AsibBusVolt5_0", "mV"),
    Rt(36, "RfRXDoppler", "kHz"),
    Rt(37, "RfRXRSSI", "dBm"),
    Rt(38, "RfTemp", "C"),
    Rt(39, "RfRXCurrent", "mA"),
    Rt(40, "RfTXCurrent3_3", "mA"),
    Rt(41, "RfTXCurrent5_0", "mA"),
    Rt(42, "PaReversePower", "mW"),
    Rt(43, "PaForwardPower", "mW"),
    Rt(44, "PaTemperature", "C"),
    Rt(45, "PaCurrent", "mA"),
    Rt(46, "AntTempA", "C"),
    Rt(47, "AntTempB", "C"),
    Rt(48, "AntDeploy1"),
    Rt(49, "AntDeploy2"),
    Rt(50, "AntDeploy3"),
    Rt(51, "AntDeploy4"),
    Rt(52, "SequenceNr"),
    Rt(53, "DtmfCmdCount"),
    Rt(54, "DtmfLastCmd"),
    Rt(55, "DtmfCmdSuccess"),
    Rt(56, "DataValidBob"),
    Rt(57, "DataValidEps"),
    Rt(58, "DataValidPa"),
    Rt(59, "DataValidRf"),
    Rt(60, "DataValidiMTQ"),
    Rt(61, "DataValidAnts2"),
    Rt(62, "DataValidAnts1"),
    Rt(63, "InEclipse"),
    Rt(64, "InSafeMode"),
    Rt(65, "HardwareABF"),
    Rt(66, "SoftwareABF"),
    Rt(67, "DeployWait"),
    // The payload is kept as text and never charted.
    FieldEntry{68, "Payload", {}, LogKind::Realtime, 68, false, true},
    // The HRD sun sensors run +X, +Y, -Y, +Z, -X, -Z; their elements follow the index.
    Hrd(85, "Sun Sensor +X", 2),
    Hrd(86, "Sun Sensor +Y", 3),
    Hrd(87, "Sun Sensor -Y", 4),
    Hrd(88, "Sun Sensor +Z", 5),
    Hrd(89, "Sun Sensor -X", 6),
    Hrd(90, "Sun Sensor -Z", 7),
    Hrd(91, "Magnetometer +X", 8),
    Hrd(94, "Magnetometer +Y", 11),
    Hrd(97, "Magnetometer +Z", 14),
    // The WOD time has a selector and shows the WOD count, but no value.
    FieldEntry{100, "UTC", {}, LogKind::Wod, -1, false},
    Wod(101, "Sequence"),
    Wod(102, "Temp CCT MC"),
    Wod(103, "Temp RF Board Cryst"),
    Wod(104, "Temp PA"),
    Wod(105, "Panel Temp +X"),
    Wod(106, "Panel Temp -X"),
    Wod(107, "Panel Temp +Y"),
    Wod(108, "Panel Temp -Y"),
    Wod(109, "Panel Temp +Z"),
    Wod(110, "Panel Temp -Z"),
    Wod(111, "Sun Sensor +X"),
    Wod(112, "Sun Sensor -X"),
    Wod(113, "Sun Sensor +Y"),
    Wod(114, "Sun Sensor -Y"),
    Wod(115, "Sun Sensor +Z"),
    Wod(116, "Sun Sensor -Z"),
    Wod(117, "Battery Temp"),
    Wod(118, "Solar Current"),
    Wod(119, "Battery Voltage"),
    Wod(120, "System Current"),
};

// The table, and the rows tests add for a further log.
std::vector<FieldEntry>& Rows() {
  // The vector is built from kEntries on the first call. Growing it through AddEntriesForTests can
  // leave earlier spans and pointers from Find dangling.
  static std::vector<FieldEntry> rows(kEntries.begin(), kEntries.end());
  return rows;
}

}  // namespace

std::span<const FieldEntry> FieldCatalogue::Entries() { return Rows(); }

void FieldCatalogue::AddEntriesForTests(std::span<const FieldEntry> entries) {
  Rows().insert(Rows().end(), entries.begin(), entries.end());
}

// A linear search that returns nullptr when no row has the index.
const FieldEntry* FieldCatalogue::Find(int index) {
  const auto it = std::find_if(Rows().begin(), Rows().end(),
                               [index](const FieldEntry& e) { return e.index == index; });
  return it == Rows().end() ? nullptr : &*it;
}

// An unknown index gives an empty caption, and Unit below gives an empty unit the same way.
std::string_view FieldCatalogue::Caption(int index) {
  const FieldEntry* entry = Find(index);
  return entry ? entry->caption : std::string_view{};
}

std::string_view FieldCatalogue::Unit(int index) {
  const FieldEntry* entry = Find(index);
  return entry ? entry->unit : std::string_view{};
}

std::string FieldCatalogue::QualifiedName(const FieldEntry& entry) {
  // Captions repeat across the siblings, so theirs carry the log's name.
  const LogType& type = TypeOf(entry.log);
  // A log whose type has an empty siblingToken gives the bare caption; a sibling gives
  // "name:caption".
  if (type.siblingToken.empty()) return std::string(entry.caption);
  return std::string(type.name) + ":" + std::string(entry.caption);
}

// Compares the full qualified name with exact case, building one string per row, and returns the
// first match or nullptr.
const FieldEntry* FieldCatalogue::FindByName(std::string_view name) {
  for (const FieldEntry& entry : Rows()) {
    if (QualifiedName(entry) == name) return &entry;
  }
  return nullptr;
}

}  // namespace telemetry
