// What a shared server adds: roles that may import or only read, and a server that goes away.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <sstream>

#include "ArchiveFixture.h"
#include "StationSetsWriter.h"

namespace {

// Generates two station sets of logs with the frameLines option at 2400 for each test.
class PostgresArchive : public ArchiveFixture {
 protected:
  void SetUp() override {
    UseBackend(Backend::Postgres);
    // No logs are written when the server backend failed to start or was skipped.
    if (HasFatalFailure() || IsSkipped()) return;
    samplegen::StationSetsOptions options;
    options.folder = folder.PathOf("logs");
    options.sets = 2;
    options.frameLines = 2400;
    logs = samplegen::WriteStationSets(options);
  }
  std::vector<std::string> logs;
};

// Runs one of the test's own shell command lines; whether it succeeded.
bool Shell(const std::string& command) {
  // All output is discarded; success means the shell command exited with 0.
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class ServerOverTls : public ArchiveFixture {
 protected:
  void SetUp() override { UseBackend(Backend::Postgres); }
  // The server-wide TLS settings are reset and reloaded only when the admin session was opened, so
  // later tests reach the server as before.
  void TearDown() override {
    if (admin_) {
      for (const char* setting : {"ssl", "ssl_cert_file", "ssl_key_file"}) {
        admin_->Execute(std::string("ALTER SYSTEM RESET ") + setting);
      }
      admin_->Execute("SELECT pg_reload_conf()");
    }
    ArchiveFixture::TearDown();
  }
  std::unique_ptr<archive::Database> admin_;
};

TEST_F(ServerOverTls, VerifyFullConnectsWithTheRightAuthorityAndNoOther) {
  // Two certificate authorities, and a certificate for the server's address from the first.
  const std::string keys = folder.Path();
  // The shared openssl prefix makes a new P-256 key without a passphrase.
  const std::string newKey = "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
  // Two self-signed authorities, right and wrong, valid for two days.
  for (const char* authority : {"right", "wrong"}) {
    ASSERT_TRUE(Shell("cd " + keys + " && " + newKey + "-x509 -days 2 -subj /CN=" + authority +
                      "-authority -keyout " + authority + ".key -out " + authority + ".pem"));
  }
  folder.Write("names.cnf", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
  ASSERT_TRUE(Shell("cd " + keys + " && " + newKey +
                    "-subj /CN=localhost -keyout server.key -out server.csr && openssl x509 -req "
                    "-in server.csr -CA right.pem -CAkey right.key -CAcreateserial -days 2 "
                    "-extfile names.cnf -out server.pem"));

  admin_ = archive::OpenPostgresDatabase(ServerConnection());
  auto settings =
      admin_->Prepare("SELECT current_setting('data_directory'), current_setting('port')");
  ASSERT_TRUE(settings->Step());
  // The data directory's owner becomes the key's owner; the port lets the test connect over TCP.
  const std::string data(settings->Bytes(0));
  const std::string port(settings->Bytes(1));
  settings.reset();
  // The server takes a key only its own user may read: the user that owns its data.
  const std::string certificate = keys + "/server.pem";
  const std::string key = keys + "/server.key";
  struct stat owner {};
  ASSERT_EQ(stat(data.c_str(), &owner), 0);
  ASSERT_EQ(chmod(key.c_str(), 0600), 0);
  // Only root may give the key to another user; otherwise it stays with the test's user.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(key.c_str(), owner.st_uid, owner.st_gid), 0);
  }
  admin_->Execute("ALTER SYSTEM SET ssl_cert_file = '" + certificate + "'");
  admin_->Execute("ALTER SYSTEM SET ssl_key_file = '" + key + "'");
  admin_->Execute("ALTER SYSTEM SET ssl = on");
  admin_->Execute("SELECT pg_reload_conf()");

  const std::string over = "host=127.0.0.1 port=" + port +
                           " user=quolar dbname=postgres sslmode=verify-full sslrootcert=" + keys;
  std::unique_ptr<archive::Database> session;
  std::string failure;
  // Up to 100 tries 0.1 s apart, about ten seconds in all.
  for (int attempt = 0; attempt < 100 && !session; ++attempt) {  // the reload takes a moment
    try {
      session = archive::OpenPostgresDatabase(over + "/right.pem");
    } catch (const archive::DatabaseError& error) {
      failure = error.what();
      usleep(100000);
    }
  }
  ASSERT_TRUE(session) << failure;
  auto secured = session->Prepare("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
  ASSERT_TRUE(secured->Step());
  // pg_stat_ssl confirms that this very session is encrypted.
  EXPECT_EQ(secured->Integer(0), 1);

  try {
    archive::OpenPostgresDatabase(over + "/wrong.pem");
    ADD_FAILURE() << "connected with another authority's certificate";
  } catch (const archive::DatabaseError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("certificate"), std::string::npos) << message;
    // The refusal must not name the authority file it was given.
    EXPECT_EQ(message.find("wrong.pem"), std::string::npos) << message;
  }
}

// Ends the import's server session in the middle of a chosen file, as a server going away does.
class EndSessionAt : public archive::ImportListener {
 public:
  // other is a second connection, so ending the import's session does not end the one that ends
  // it.
  EndSessionAt(archive::Database& other, int64_t session, size_t file)
      : other_(other), session_(session), file_(file) {}
  void FileStarted(const std::string&, size_t index, size_t) override { index_ = index; }
  void LineRead(uint64_t lineNumber) override {
    if (index_ == file_ && lineNumber == 100) {
      other_.Execute("SELECT pg_terminate_backend(" + std::to_string(session_) + ")");
    }
  }

 private:
  archive::Database& other_;
  int64_t session_;
  size_t file_;
  size_t index_ = 0;
};

TEST_F(PostgresArchive, AServerGoneDuringAnImportLosesNothingCommittedAndTheNextImportGoesOn) {
  for (const size_t endedIn : {1u, 5u, 6u}) {  // a real-time log first and later, a WOD log
    SCOPED_TRACE(endedIn);
    const std::string name = "ended" + std::to_string(endedIn);
    auto archive = Open(name);
    // The process id of the import's own server session is what pg_terminate_backend ends.
    auto session = archive->Db().Prepare("SELECT pg_backend_pid()");
    ASSERT_TRUE(session->Step());
    auto other = OpenDatabase(name);
    EndSessionAt ending(*other, session->Integer(0), endedIn);
    try {
      archive->ImportLogs(logs, {}, ending);
      ADD_FAILURE() << "the import went on";
    } catch (const archive::DatabaseError& error) {
      EXPECT_NE(std::string(error.what()).find("connection to the archive's server was lost"),
                std::string::npos)
          << error.what();
    }
    // The same archive connects again by itself and goes on.
    EXPECT_EQ(archive->Totals().files, static_cast<int64_t>(endedIn - 1));
    QuietImport quiet;
    archive->ImportLogs(logs, {}, quiet);
    auto clean = Open("clean");
    // The clean archive keeps its name across rounds, so it is filled only in the first round and
    // reopened in the later ones.
    if (endedIn == 1) clean->ImportLogs(logs, {}, quiet);
    // The resumed import must equal one that was never interrupted.
    EXPECT_EQ(ArchiveContents(*archive), ArchiveContents(*clean));
  }
}

}  // namespace
