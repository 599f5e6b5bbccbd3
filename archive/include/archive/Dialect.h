#pragma once

#include <string>
#include <string_view>

namespace archive {

// Everything in which the archive's SQL differs between the databases it runs on. The schema and
// the queries are written once, in SQL both accept, with these words as {TOKENS}:
//   {ID}         an integer key the database numbers itself
//   {REAL}       a double-precision number
//   {BLOB}       bytes
//   {NAME}       a name or path as the file system gives it: any bytes, not always UTF-8
//   {CLUSTERED}  after a table whose rows are kept in the order of their primary key
//   {RETURNING_ID} after an INSERT whose new id is wanted (Statement::InsertedId)
// and "?" for every parameter.
struct Dialect {
  std::string_view name;
  std::string_view id;
  std::string_view real;
  std::string_view blob;
  std::string_view fileName;
  std::string_view clustered;
  std::string_view returningId;
  // Run first in every writing transaction: makes writers that derive frames, passes and reduced
  // data take turns. Empty where a writing transaction already excludes other writers.
  std::string_view writerTurn;
  // Run first in the transaction that makes or upgrades the tables, so that two programs opening
  // a new archive at once make it once. Empty where a writing transaction excludes the other.
  std::string_view schemaTurn;
  // Run once the reduced data's table is made: keeps its rows, a few kilobytes each, whole in
  // the table, so that one series' figures are read without gathering the row from elsewhere.
  std::string_view bucketStorage;
  // Where the database checks what an importer changes of what was received (roles that may only
  // add): the archive owner's functions through which sightings join frames (join_sightings) and
  // two frames become one (merge_frames), each refused unless it is what the archive's rule for
  // duplicates allows; {SCHEMA} stands for the archive's schema. Empty where whoever may write the
  // file may change anything in it: the importer writes the frames itself.
  std::string_view checkedMerges;
  // The names of the tables and views the archive's schema holds, one a row.
  std::string_view tableNames;
  // Run on the connection before an import.
  std::string_view importSession;
  // Run in each import transaction before its commit: tells followers (ChangedElsewhere) that the
  // archive changed. Empty where the database notices it by itself.
  std::string_view changeNotice;
  // One row, one column: true when the connection's role may import (add frames, entries and
  // files, and take the writer's turn). Empty where the connection alone decides.
  std::string_view mayImport;
  bool numberedParameters;  // "$1, $2" instead of "?"

  // The SQL with the tokens and parameters of this dialect.
  std::string Translate(std::string_view sql) const;
};

const Dialect& SqliteDialect();
const Dialect& PostgresDialect();

}  // namespace archive
