#pragma once

#include <QString>
#include <cstdint>

namespace app {

// The table size from conf.ini in the program's folder, for the modes without a window. A
// faulty conf.ini is told on standard error; the lines before the fault still count.
int32_t ConfiguredRecords(const QString& programFolder);

// channels.ini beside the conf.ini the program reads, or empty when there is none.
QString ChannelsFileBesideConfiguration(const QString& programFolder);

}  // namespace app
