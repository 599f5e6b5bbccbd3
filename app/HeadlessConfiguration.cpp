#include "HeadlessConfiguration.h"

#include <cstdio>

#include "config/Configuration.h"
#include "telemetry/Records.h"
#include "viewer/InstalledPaths.h"

namespace app {

static_assert(config::kDefaultRecords == telemetry::kDefaultTableSlots &&
                  config::kMaxRecords == telemetry::kMaxTableSlots,
              "conf.ini's RECORDS and the tables agree on the sizes");

int32_t ConfiguredRecords(const QString& programFolder) {
  const config::ConfigurationResult result = config::ReadConfigurationFile(
      viewer::FindStartupPaths(programFolder).configurationFile.toStdString(), {});
  if (!result.error.empty()) std::fprintf(stderr, "quolar-viewer: %s\n", result.error.c_str());
  return result.settings.records;
}

}  // namespace app
