/*
 * Checks SnapshotName, which joins an image folder, the tavrune_ prefix and a piece of the last
 * log's file name. The cases show spaces dropped from both parts, a kept length set by where the
 * name's last dot falls, and a separator argument for backslash paths.
 */
#include <gtest/gtest.h>

#include "config/SnapshotName.h"

using config::SnapshotName;

TEST(SnapshotName, BuildsTheNameFromFolderAndLastLog) {
  const struct {
    const char* imagePath;
    const char* logPath;
    const char* name;
  } cases[] = {
      {"/shots/", "/logs/pass 12 hr.log", "/shots/tavrune_pass12hr.log"},
      {"/shots/", "", "/shots/tavrune_"},
      {"/my shots/", "/logs/pass_hr.log", "/myshots/tavrune_pass_hr.log"},
      {"/shots/", "/logs/passhr", "/shots/tavrune_p"},  // no ".": one character
      {"/shots/", "/logs/tavrune bin.log", "/shots/tavrune_bmp.log"},
      {"/tavrunebin/", "/l/x.log", "/bmp/tavrune_x.log"},
      {"", "/logs/a.hr.log", "tavrune_a.hr.log"},
      {"/s/", "/ab/c/d.longextension", "/s/tavrune_d.longext"},  // at most d + 1 characters
      {"/s/", "/a/b.c/defghijk", "/s/tavrune_defghi"},  // last "." in a folder: d + 1 characters
  };
  // The log path is printed on failure because several cases share the same image folder.
  for (const auto& c : cases) EXPECT_EQ(SnapshotName(c.imagePath, c.logPath), c.name) << c.logPath;
}

TEST(SnapshotName, TheWindowsExampleWithBackslashes) {
  EXPECT_EQ(SnapshotName("C:\\SHOTS\\", "D:\\logs\\pass 12 hr.log", '\\'),
            "C:\\SHOTS\\tavrune_pass12hr.log");
}
