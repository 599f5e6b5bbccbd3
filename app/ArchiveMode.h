#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "CommandLine.h"
#include "OrderedJson.h"
#include "archive/Archive.h"

namespace app {

// The archive of the command line: --archive PATH or CONNECTION, or archive.sqlite in the user's
// data folder ($XDG_DATA_HOME/quolar-viewer/), whose folder an import makes when missing.
QString ArchiveTarget(const Options& options);

// "frames_new", "frames_duplicate" and each sibling log's "<key>_new", in the manual's order.
JsonMembers ImportCountMembers(int64_t framesNew, int64_t framesDuplicate,
                               const std::function<int64_t(telemetry::LogKind)>& entriesNew);

// The one-line JSON of --import and the array of --passes, keys in the order the manual gives.
QByteArray ImportSummaryJson(const archive::ImportSummary& summary);
QByteArray PassesJson(const std::vector<archive::Pass>& passes);

// --import and --passes: print their JSON on standard output, progress and faults on standard
// error. Return the exit code: 1 also when a folder named to --import does not exist.
int RunImport(const Options& options);
int RunPasses(const Options& options);
// --follow --archive: a JSON line of the archive's frames, passes, last time and newest pass's
// stations when it starts and whenever that changes, until standard input ends.
int RunFollowArchive(const Options& options);

}  // namespace app
