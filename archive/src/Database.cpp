/*
 * Opens a PostgreSQL database when KindOf reads the target as a connection text, otherwise a
 * SQLite file.
 */
#include "archive/Database.h"

#include "archive/Connection.h"

namespace archive {

std::unique_ptr<Database> OpenDatabase(const std::string& target) {
  return KindOf(target) == ArchiveKind::PostgresServer ? OpenPostgresDatabase(target)
                                                       : OpenSqliteDatabase(target);
}

}  // namespace archive
