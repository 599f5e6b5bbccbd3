/*
 * Reads the table size from the conf.ini the startup paths find, and looks for channels.ini in the
 * same folder, for the modes without a window.
 */
#include "HeadlessConfiguration.h"

#include <QFileInfo>
#include <cstdio>

#include "config/Configuration.h"
#include "document/InstalledPaths.h"
#include "telemetry/Records.h"

namespace app {

// Ties the configuration's record limits to the table slot limits at compile time.
static_assert(config::kDefaultRecords == telemetry::kDefaultTableSlots &&
                  config::kMaxRecords == telemetry::kMaxTableSlots,
              "conf.ini's RECORDS and the tables agree on the sizes");

int32_t ConfiguredRecords(const QString& programFolder) {
  const config::ConfigurationResult result = config::ReadConfigurationFile(
      document::FindStartupPaths(programFolder).configurationFile.toStdString(), {});
  // The error is reported, yet the settings read so far are still returned.
  if (!result.error.empty()) std::fprintf(stderr, "quolar-viewer: %s\n", result.error.c_str());
  return result.settings.records;
}

QString ChannelsFileBesideConfiguration(const QString& programFolder) {
  const QFileInfo configuration(document::FindStartupPaths(programFolder).configurationFile);
  const QFileInfo channels(configuration.absolutePath() + "/channels.ini");
  // Only a regular file counts, so a directory named channels.ini yields an empty path.
  return channels.isFile() ? channels.filePath() : QString();
}

}  // namespace app
