#pragma once

#include "archive/Database.h"

namespace archive {

// Views for other tools: realtime_frames, wod_entries and hrd_entries, each with time (UTC),
// stations where the archive knows them, and a column per catalogue field named as the field,
// a number where the field is one. Made again whole, in the write transaction of the caller.
void MakeReadingViews(Database& database);

}  // namespace archive
