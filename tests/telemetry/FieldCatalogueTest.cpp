/*
 * Checks the static field catalogue through Entries, Find, FindByName, QualifiedName and Unit. It
 * covers how many entries there are and their indices, which indices are missing, each entry's
 * caption, log, element and charted flag, its unit text, and names qualified by log that tell
 * apart captions shared between logs.
 */
#include <gtest/gtest.h>

#include <set>

#include "telemetry/FieldCatalogue.h"

using telemetry::FieldCatalogue;
using telemetry::LogKind;

TEST(FieldCatalogue, HoldsNinetyNineFieldsWithTheirSources) {
  EXPECT_EQ(FieldCatalogue::Entries().size(), 99u);
  std::set<int> indices;
  for (const auto& entry : FieldCatalogue::Entries()) indices.insert(entry.index);
  // 99 entries with 99 distinct indices means no index appears twice.
  EXPECT_EQ(indices.size(), 99u);

  // Gaps within the index range: Find returns null for them rather than a neighbouring entry.
  for (int absent : {69, 84, 92, 93, 95, 96, 98, 99, 121}) {
    EXPECT_EQ(FieldCatalogue::Find(absent), nullptr) << absent;
  }
  const auto* hrd89 = FieldCatalogue::Find(89);
  ASSERT_NE(hrd89, nullptr);
  EXPECT_EQ(hrd89->caption, "Sun Sensor -X");
  EXPECT_EQ(hrd89->log, LogKind::Hrd);
  EXPECT_EQ(hrd89->element, 6);
  // Find(97) is dereferenced without a null check, so the test relies on 97 being present.
  EXPECT_EQ(FieldCatalogue::Find(97)->element, 14);
  // the WOD time and the payload belong to their logs but are never charted
  EXPECT_EQ(FieldCatalogue::Find(100)->log, LogKind::Wod);
  EXPECT_FALSE(FieldCatalogue::Find(100)->charted);
  EXPECT_FALSE(FieldCatalogue::Find(68)->charted);
  EXPECT_TRUE(FieldCatalogue::Find(67)->charted);
  EXPECT_EQ(FieldCatalogue::Find(117)->element, 17);
  EXPECT_EQ(FieldCatalogue::Find(68)->caption, "Payload");
}

TEST(FieldCatalogue, UnitTexts) {
  EXPECT_EQ(FieldCatalogue::Unit(31), "kux");
  EXPECT_EQ(FieldCatalogue::Unit(30), "lux");
  EXPECT_EQ(FieldCatalogue::Unit(13), "mA");
  EXPECT_EQ(FieldCatalogue::Unit(14), "");
  EXPECT_EQ(FieldCatalogue::Unit(34), "sec");
  EXPECT_EQ(FieldCatalogue::Unit(111), "");
  int withUnit = 0;
  for (const auto& entry : FieldCatalogue::Entries()) withUnit += entry.unit.empty() ? 0 : 1;
  // Only the three index ranges in the trailing note have units: 9 + 4 + 22 = 35 entries.
  EXPECT_EQ(withUnit, 9 + 4 + 22);  // 5..13, 15..18, 26..47
}

TEST(FieldCatalogue, QualifiedNamesTellTheLogsApart) {
  for (const auto& entry : FieldCatalogue::Entries()) {
    // Each entry's qualified name must lead back to that very entry, by address.
    EXPECT_EQ(FieldCatalogue::FindByName(FieldCatalogue::QualifiedName(entry)), &entry);
  }
  EXPECT_EQ(FieldCatalogue::FindByName("PanelVoltX")->index, 5);
  EXPECT_EQ(FieldCatalogue::FindByName("WOD:Sun Sensor +X")->index, 111);
  EXPECT_EQ(FieldCatalogue::FindByName("HRD:Sun Sensor +X")->index, 85);
  // "Sun Sensor +X" is a caption in both WOD and HRD, so the bare caption finds nothing.
  EXPECT_EQ(FieldCatalogue::FindByName("Sun Sensor +X"), nullptr);
  // Lookup by name is case-sensitive.
  EXPECT_EQ(FieldCatalogue::FindByName("panelvoltx"), nullptr);
}
