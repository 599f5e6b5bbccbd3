#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "viewer/Startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Widget tests draw offscreen unless a platform is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // conf.ini comes only from the folders a test makes, never from this machine's configuration.
  QStandardPaths::setTestModeEnabled(true);
  qputenv("XDG_CONFIG_DIRS", "/nonexistent/quolar-test");
  qputenv("XDG_DATA_DIRS", "/nonexistent/quolar-test");
  QApplication application(argc, argv);
  viewer::ConfigureApplication();
  return RUN_ALL_TESTS();
}
