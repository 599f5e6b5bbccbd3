// Where --archive points, and connection texts without secrets.
#include <gtest/gtest.h>

#include "archive/Connection.h"
#include "archive/Database.h"

namespace {

using archive::ArchiveKind;

enum class Verdict { Taken, Password, Unreadable };

struct TargetCase {
  const char* text;
  ArchiveKind kind;
  Verdict verdict;
  const char* shown;  // nullptr: the text as it is
};

const TargetCase kCases[] = {
    {"/data/archive.sqlite", ArchiveKind::SqliteFile, Verdict::Taken, nullptr},
    {"archive.sqlite", ArchiveKind::SqliteFile, Verdict::Taken, nullptr},
    {"./a=b.sqlite", ArchiveKind::SqliteFile, Verdict::Taken, nullptr},
    {"postgresql://db.example.org/quolar", ArchiveKind::PostgresServer, Verdict::Taken, nullptr},
    {"postgres://station@db.example.org:5433/quolar?sslmode=verify-full",
     ArchiveKind::PostgresServer, Verdict::Taken, nullptr},
    {"Postgres://db.example.org/quolar", ArchiveKind::PostgresServer, Verdict::Taken, nullptr},
    {"service=quolar", ArchiveKind::PostgresServer, Verdict::Taken, nullptr},
    {" host=/run/db dbname=quolar", ArchiveKind::PostgresServer, Verdict::Taken, nullptr},
    // Every way of writing a password.
    {"postgresql://station:s3cr3t@db.example.org/quolar", ArchiveKind::PostgresServer,
     Verdict::Password, "user=station dbname=quolar host=db.example.org"},
    {"POSTGRESQL://station:s3cr3t@db.example.org/quolar", ArchiveKind::PostgresServer,
     Verdict::Password, "user=station dbname=quolar host=db.example.org"},
    {"postgresql://station:s3cr%33t@db.example.org/quolar", ArchiveKind::PostgresServer,
     Verdict::Password, "user=station dbname=quolar host=db.example.org"},
    {"postgresql://station%3As3cr3t@db.example.org/quolar", ArchiveKind::PostgresServer,
     Verdict::Password, "dbname=quolar host=db.example.org"},
    {"postgresql://db.example.org/quolar?password=s3cr3t", ArchiveKind::PostgresServer,
     Verdict::Password, "dbname=quolar host=db.example.org"},
    {"postgresql://db.example.org/quolar?pass%77ord=s3cr3t", ArchiveKind::PostgresServer,
     Verdict::Password, "dbname=quolar host=db.example.org"},
    {"host=db.example.org password=s3cr3t dbname=quolar", ArchiveKind::PostgresServer,
     Verdict::Password, "dbname=quolar host=db.example.org"},
    {"service=quolar sslpassword=s3cr3t", ArchiveKind::PostgresServer, Verdict::Password,
     "service=quolar"},
    {"host=db.example.org dbname='quolar password=s3cr3t'", ArchiveKind::PostgresServer,
     Verdict::Password, "host=db.example.org"},
    {"host=db.example.org dbname=postgresql://station:s3cr3t@db.example.org/quolar",
     ArchiveKind::PostgresServer, Verdict::Password, "host=db.example.org"},
    {"postgresql://db.example.org/?dbname=postgres://station:s3cr3t@db.example.org/quolar",
     ArchiveKind::PostgresServer, Verdict::Password, "host=db.example.org"},
    // What libpq cannot read is never repeated, whatever it holds.
    {"host='db.example.org password=s3cr3t", ArchiveKind::PostgresServer, Verdict::Unreadable,
     "(a connection text that cannot be read)"},
    {"postgresql://station:s3cr3t@[db.example.org/quolar", ArchiveKind::PostgresServer,
     Verdict::Unreadable, "(a connection text that cannot be read)"},
    {"postgresql://station:s3cr3t@db.example.org/quolar?sslmode=%zz", ArchiveKind::PostgresServer,
     Verdict::Unreadable, "(a connection text that cannot be read)"},
    {"host=db.example.org s3cr3t=1", ArchiveKind::PostgresServer, Verdict::Unreadable,
     "(a connection text that cannot be read)"},
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.text; }

class Targets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(Targets, AreReadAndShownWithoutSecrets) {
  const TargetCase& c = GetParam();
  EXPECT_EQ(archive::KindOf(c.text), c.kind);
  if (c.kind == ArchiveKind::SqliteFile) return;
  const auto problem = archive::ConnectionProblem(c.text);
  EXPECT_EQ(problem.has_value(), c.verdict != Verdict::Taken);
  const std::string shown = archive::ShownTarget(c.text);
  EXPECT_EQ(shown, c.shown ? c.shown : c.text);
  if (c.verdict == Verdict::Taken) return;
  // Refused before anything is sent, with the way to do it instead, and never repeated.
  try {
    archive::OpenPostgresDatabase(c.text);
    ADD_FAILURE() << "opened";
  } catch (const archive::DatabaseError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message, *problem);
    EXPECT_NE(message.find(c.verdict == Verdict::Password ? "~/.pgpass" : "cannot be read"),
              std::string::npos)
        << message;
    for (const std::string& told : {message, shown}) {
      for (const char* secret : {"s3cr3t", "s3cr%33t", "db.example.org/quolar"}) {
        EXPECT_EQ(told.find(secret), std::string::npos) << told;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Targets, ::testing::ValuesIn(kCases));

}  // namespace
