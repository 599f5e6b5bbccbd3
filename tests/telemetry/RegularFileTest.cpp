// The platform's file calls (POSIX, or the Windows API in the Windows build) keep one promise.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileAccess.h"
#include "PipesAndDevices.h"
#include "TempFolder.h"

using telemetry::RegularFile;
using telemetry::StatusOf;

namespace {

// Sizes the buffer to the request and shrinks it to the count Read returns, so near the end of the
// file the result is shorter or empty.
std::string ReadUpTo(RegularFile& file, size_t size) {
  std::string bytes(size, '\0');
  bytes.resize(file.Read(bytes.data(), size));
  return bytes;
}

// Builds the path from UTF-8 bytes, so the non-ASCII names used here are not read in the
// platform's narrow encoding.
std::filesystem::path Utf8Path(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

TEST(RegularFile, ReadsSeeksAndTellsSizeAndIdentity) {
  TempFolder folder;
  const std::string path = folder.Write("ملف.log", "abcdef");
  RegularFile file(path);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(ReadUpTo(file, 4), "abcd");
  ASSERT_TRUE(file.Seek(2));
  EXPECT_EQ(ReadUpTo(file, 100), "cdef");
  EXPECT_EQ(ReadUpTo(file, 100), "");  // the end
  ASSERT_TRUE(file.Status());
  EXPECT_EQ(file.Status()->size, 6u);
  const auto before = StatusOf(path);
  ASSERT_TRUE(before);
  // Looking up the path gives the same identity as the open handle to that file.
  EXPECT_EQ(before->identity, file.Status()->identity);
  file.Close();

  folder.Write("other.log", "xy");
  // Renaming over the path puts a different file there: its status shows size 2 and a new
  // identity.
  std::filesystem::rename(Utf8Path(folder.PathOf("other.log")), Utf8Path(path));
  const auto replaced = StatusOf(path);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->size, 2u);
  EXPECT_NE(replaced->identity, before->identity);
}

TEST(RegularFile, OnlyRegularFilesHaveAStatus) {
  TempFolder folder;
  const Pipe pipe(folder, "pipe.log");
  for (const std::string& path :
       {folder.Path(), folder.PathOf("missing.log"), pipe.Path(), DevicePath(), std::string()}) {
    EXPECT_FALSE(StatusOf(path)) << path;
    EXPECT_FALSE(RegularFile(path).IsOpen()) << path;
  }
}
