// Where --archive points, and connection texts without secrets.
#include <gtest/gtest.h>

#include "archive/Connection.h"
#include "archive/Database.h"

namespace {

using archive::ArchiveKind;

struct TargetCase {
  const char* text;
  ArchiveKind kind;
  bool refused;       // holds a secret, or cannot be read
  const char* shown;  // nullptr: the text as it is
};

const TargetCase kCases[] = {
    {"/data/archive.sqlite", ArchiveKind::SqliteFile, false, nullptr},
    {"archive.sqlite", ArchiveKind::SqliteFile, false, nullptr},
    {"./a=b.sqlite", ArchiveKind::SqliteFile, false, nullptr},
    {"postgresql://db.example.org/quolar", ArchiveKind::PostgresServer, false, nullptr},
    {"postgres://station@db.example.org:5433/quolar?sslmode=verify-full",
     ArchiveKind::PostgresServer, false, nullptr},
    {"service=quolar", ArchiveKind::PostgresServer, false, nullptr},
    {" host=/run/db dbname=quolar", ArchiveKind::PostgresServer, false, nullptr},
    {"postgresql://station:s3cr3t@db.example.org/quolar", ArchiveKind::PostgresServer, true,
     "user=station dbname=quolar host=db.example.org"},
    {"postgresql://db.example.org/quolar?password=s3cr3t", ArchiveKind::PostgresServer, true,
     "dbname=quolar host=db.example.org"},
    {"host=db.example.org password=s3cr3t dbname=quolar", ArchiveKind::PostgresServer, true,
     "dbname=quolar host=db.example.org"},
    {"service=quolar sslpassword=s3cr3t", ArchiveKind::PostgresServer, true, "service=quolar"},
    {"host='db.example.org password=s3cr3t", ArchiveKind::PostgresServer, true,
     "(a connection text that cannot be read)"},
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.text; }

class Targets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(Targets, AreReadAndShownWithoutSecrets) {
  const TargetCase& c = GetParam();
  EXPECT_EQ(archive::KindOf(c.text), c.kind);
  if (c.kind == ArchiveKind::SqliteFile) return;
  const auto problem = archive::ConnectionProblem(c.text);
  EXPECT_EQ(problem.has_value(), c.refused);
  const std::string shown = archive::ShownTarget(c.text);
  EXPECT_EQ(shown, c.shown ? c.shown : c.text);
  EXPECT_EQ(shown.find("s3cr3t"), std::string::npos);
  if (!problem) return;
  EXPECT_EQ(problem->find("s3cr3t"), std::string::npos) << *problem;
  // Refused before anything is sent, with the way to do it instead.
  try {
    archive::OpenPostgresDatabase(c.text);
    ADD_FAILURE() << "opened";
  } catch (const archive::DatabaseError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.find("s3cr3t"), std::string::npos) << message;
    if (std::string(c.text).find("'") == std::string::npos) {
      EXPECT_NE(message.find("~/.pgpass"), std::string::npos) << message;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Targets, ::testing::ValuesIn(kCases));

}  // namespace
