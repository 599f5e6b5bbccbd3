#include <gtest/gtest.h>

#include <QApplication>

#include "viewer/Startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Widget tests draw offscreen unless a platform is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  viewer::ConfigureApplication();
  return RUN_ALL_TESTS();
}
