#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "viewer/Startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Widget tests draw offscreen unless a platform is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // conf.ini comes only from the folders a test makes, never from this machine's configuration.
  QStandardPaths::setTestModeEnabled(true);
  qputenv("XDG_CONFIG_DIRS", "/nonexistent/quolar-test");
  qputenv("XDG_DATA_DIRS", "/nonexistent/quolar-test");
  // Remembered settings go to a folder of this run, never to the user's own.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, settings.path());
  QApplication application(argc, argv);
  viewer::ConfigureApplication();
  return RUN_ALL_TESTS();
}
