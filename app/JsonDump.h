#pragma once

#include <QByteArray>
#include <string>
#include <vector>

namespace app {

// Runs the Open Log File flow headless on the given real-time logs (sorted as the file list
// sorts them, counts reset once) and returns the loaded telemetry as one JSON object.
QByteArray DumpLogSetAsJson(std::vector<std::string> realtimeLogs);

}  // namespace app
