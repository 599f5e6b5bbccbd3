#pragma once

#include "archive/Database.h"

namespace archive {

// The schema version this program writes.
inline constexpr int kSchemaVersion = 6;

// The schema version of the archive a database holds: 0 when it holds no table at all (a new
// archive). Refuses (DatabaseError), having written nothing, a database that is no archive of
// this program: tables without the archive's own (foreign), a schema version that is no number,
// or the version of a newer program.
int InspectSchema(Database& database);

// Whether the archive can be used as it is, without making or changing a table.
bool SchemaReady(Database& database);

// Brings the archive to kSchemaVersion: creates it when it holds no table, upgrades an older one
// in place step by step, and refuses what InspectSchema refuses, leaving it as it is.
void PrepareSchema(Database& database);

}  // namespace archive
