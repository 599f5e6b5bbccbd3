#pragma once

#include "archive/Database.h"

namespace archive {

// The schema version this program writes.
inline constexpr int kSchemaVersion = 4;

// Brings the archive to kSchemaVersion: creates it when empty, upgrades an older one in place
// step by step, and refuses (DatabaseError) one written by a newer program, leaving it as it is.
void PrepareSchema(Database& database);

// The version the archive says it has; 0 when it has none yet.
int StoredSchemaVersion(Database& database);

}  // namespace archive
