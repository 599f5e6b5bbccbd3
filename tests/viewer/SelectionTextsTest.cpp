/*
 * Checks the caption FrameCaption gives for sample selection indices, including the Payload, HRD
 * and WOD entries, and the navigator's "#index / total" text, which also accepts a total of zero.
 */
#include <gtest/gtest.h>

#include "viewer/SelectionTexts.h"

using namespace viewer;

TEST(SelectionTexts, FrameCaptions) {
  const struct {
    int index;
    const char* caption;
  } cases[] = {{5, "PanelVoltX (mV)"}, {13, "SystemCurrentTotal (mA)"},
               {14, "RebootCount"},    {31, "AsibSunSensZp (kux)"},
               {68, "Payload"},        {89, "HRD -> Sun Sensor -X"},
               {100, "WOD -> UTC"},    {120, "WOD -> System Current"}};
  for (const auto& c : cases) EXPECT_EQ(FrameCaption(c.index), c.caption);
}

TEST(SelectionTexts, NavigatorText) {
  EXPECT_EQ(NavigatorText(17, 240), "#17 / 240");
  EXPECT_EQ(NavigatorText(5, 0), "#5 / 0");
}
