// What a file is to the archive: what it holds, not its path or inode alone. A log rewritten,
// replaced, cut shorter or made again is read again from its start; one folder under any spelling
// is one folder.
#include <unistd.h>

#include <fstream>

#include "ArchiveFixture.h"

namespace {

namespace fs = std::filesystem;
using archive::ImportSummary;

// frames frames one second apart from start, their payloads named by prefix.
std::vector<TestFrame> Frames(int count, double start, const std::string& prefix) {
  std::vector<TestFrame> frames;
  for (int i = 0; i < count; ++i) frames.push_back({start + i, prefix + std::to_string(1000 + i)});
  return frames;
}

void WriteInPlace(const std::string& path, const std::string& bytes) {
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out << bytes;
  out.close();
  fs::resize_file(path, bytes.size());
}

struct Rewrite {
  const char* name;
  std::vector<TestFrame> before;
  std::vector<TestFrame> after;
  // How the new content reaches the path.
  enum class Way { InPlace, DeletedAndWritten, Replaced } way;
  int64_t framesNew;
  int64_t framesDuplicate;
};

class FileIdentity : public ArchiveTest {};

TEST_P(FileIdentity, ALogWithOtherContentAtItsPathIsReadAgainFromItsStart) {
  const std::vector<TestFrame> first = Frames(150, 0, "A");
  const std::vector<TestFrame> second = Frames(150, 0, "B");  // as long, other payloads
  const std::vector<TestFrame> longer = Frames(300, 1000, "C");
  std::vector<TestFrame> shorter(first.begin(), first.begin() + 100);
  for (const TestFrame& f : Frames(50, 500, "D")) shorter.push_back(f);
  const Rewrite cases[] = {
      {"in place", first, second, Rewrite::Way::InPlace, 150, 0},
      {"deleted and written", first, second, Rewrite::Way::DeletedAndWritten, 150, 0},
      {"renamed over", first, second, Rewrite::Way::Replaced, 150, 0},
      {"longer in place", first, longer, Rewrite::Way::InPlace, 300, 0},
      {"grown, the same before", Frames(150, 1000, "C"), longer, Rewrite::Way::InPlace, 150, 0},
      {"cut shorter with new frames", first, shorter, Rewrite::Way::InPlace, 50, 100},
  };
  for (const Rewrite& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string station = std::string("s") + std::to_string(&c - cases);
    const std::string log = WriteIn(folder, station, "pass_rt.log", RealtimeLog(c.before));
    auto archive = Open(station + ".sqlite");
    Import(*archive, {folder.PathOf(station)});
    const std::string bytes = RealtimeLog(c.after);
    switch (c.way) {
      case Rewrite::Way::InPlace:
        WriteInPlace(log, bytes);
        break;
      case Rewrite::Way::DeletedAndWritten:
        fs::remove(log);
        folder.Write(station + "/pass_rt.log", bytes);
        break;
      case Rewrite::Way::Replaced:
        fs::rename(folder.Write(station + "/new.tmp", bytes), log);
        break;
    }
    const ImportSummary again = Import(*archive, {folder.PathOf(station)});
    EXPECT_EQ(again.framesNew, c.framesNew);
    EXPECT_EQ(again.framesDuplicate, c.framesDuplicate);
    // Nothing further the next time.
    EXPECT_EQ(Import(*archive, {folder.PathOf(station)}).framesNew, 0);
  }
}

// Written back to what an earlier reading held: still a new reading, which holds the file's
// frames, not a reading of what the path held twice before.
TEST_P(FileIdentity, ALogWrittenBackToAnEarlierContentIsReadAgain) {
  const std::string first = RealtimeLog(Frames(100, 0, "A"));
  const std::string log = WriteIn(folder, "east", "pass_rt.log", first);
  auto archive = Open();
  Import(*archive, {folder.PathOf("east")});
  WriteInPlace(log, RealtimeLog(Frames(300, 1000, "C")));
  EXPECT_EQ(Import(*archive, {folder.PathOf("east")}).framesNew, 300);
  WriteInPlace(log, first);
  const ImportSummary back = Import(*archive, {folder.PathOf("east")});
  EXPECT_EQ(back.framesNew, 0);
  EXPECT_EQ(back.framesDuplicate, 100);
  auto newest = archive->Db().Prepare(
      "SELECT COUNT(*) FROM sightings WHERE file_id = "
      "(SELECT id FROM files ORDER BY generation DESC LIMIT 1)");
  ASSERT_TRUE(newest->Step());
  EXPECT_EQ(newest->Integer(0), 100);
}

// Runs an import with the working folder set to the test's folder.
class InFolder {
 public:
  explicit InFolder(const std::string& path) : before_(fs::current_path()) {
    fs::current_path(path);
  }
  ~InFolder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

TEST_P(FileIdentity, OneFolderUnderAnySpellingIsOneFolder) {
  std::vector<TestFrame> frames = Frames(100, 0, "A");
  frames.push_back({200, ""});  // frames with an empty payload are never merged
  frames.push_back({201, ""});
  WriteIn(folder, "sp", "pass_rt.log", RealtimeLog(frames));
  WriteIn(folder, "sp", "pass_wo.log", TimeAt(0) + ",1,2\r\n");
  fs::create_directory_symlink(folder.PathOf("sp"), folder.PathOf("link"));
  auto archive = Open();
  const InFolder here(folder.Path());
  EXPECT_EQ(Import(*archive, {"sp"}).framesNew, 102);
  const archive::ArchiveTotals totals = archive->Totals();
  const std::vector<std::string> spellings = {
      "./sp", folder.PathOf("sp"), folder.PathOf("sp/"), "sp/.", "link", "./link/../sp"};
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const ImportSummary again = Import(*archive, {spelling});
    EXPECT_EQ(again.framesNew, 0);
    EXPECT_EQ(again.framesDuplicate, 0);
    const archive::ArchiveTotals now = archive->Totals();
    EXPECT_EQ(now.sightings, totals.sightings);
    EXPECT_EQ(now.files, totals.files);
  }
  // Two spellings in one import read the folder once.
  auto other = Open("other.sqlite");
  const ImportSummary both = Import(*other, {"sp", "./link"});
  EXPECT_EQ(both.files, 2);
  EXPECT_EQ(both.framesNew, 102);
  EXPECT_EQ(both.framesDuplicate, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, FileIdentity, kBackends,
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
