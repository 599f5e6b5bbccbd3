/*
 * Checks two path choices: which folder's conf.ini is used, given the folders in order and a test
 * of whether a file exists, and which folder images are saved to by default.
 */
#include <gtest/gtest.h>

#include <set>

#include "config/Locations.h"

using config::ConfigurationFilePath;
using config::DefaultImagePath;

TEST(ConfigurationFilePath, TheFirstFolderHoldingOneWins) {
  // One folder ends in a slash and one entry is empty; the expected paths show that the slash is
  // not doubled and that the empty entry never yields a path.
  const std::vector<std::string> folders = {"/usr/bin", "/home/me/.config/quolar-viewer/", "",
                                            "/usr/share/quolar-viewer"};
  const struct {
    std::set<std::string> files;
    const char* chosen;
  } cases[] = {
      {{"/usr/bin/conf.ini", "/home/me/.config/quolar-viewer/conf.ini"}, "/usr/bin/conf.ini"},
      {{"/home/me/.config/quolar-viewer/conf.ini", "/usr/share/quolar-viewer/conf.ini"},
       "/home/me/.config/quolar-viewer/conf.ini"},
      {{"/usr/share/quolar-viewer/conf.ini"}, "/usr/share/quolar-viewer/conf.ini"},
      {{"conf.ini", "/conf.ini"}, "/usr/bin/conf.ini"},  // an unknown folder is not "." or "/"
      {{}, "/usr/bin/conf.ini"},                         // none: reported in the program's folder
  };
  for (const auto& c : cases) {
    // The lambda stands in for the file system, so the cases need no real files.
    const auto isFile = [&c](const std::string& path) { return c.files.count(path) > 0; };
    EXPECT_EQ(ConfigurationFilePath(folders, isFile), c.chosen) << c.chosen;
  }
}

TEST(DefaultImagePath, ThePicturesFolderOnlyWhenTheProgramsFolderCannotBeWritten) {
  // The second argument tells whether the program's folder can be written; every result ends in
  // exactly one slash.
  EXPECT_EQ(DefaultImagePath("/opt/viewer", true, "/home/me/Pictures"), "/opt/viewer/");
  EXPECT_EQ(DefaultImagePath("/usr/bin", false, "/home/me/Pictures"), "/home/me/Pictures/");
  EXPECT_EQ(DefaultImagePath("/usr/bin", false, "/home/me/Pictures/"), "/home/me/Pictures/");
  EXPECT_EQ(DefaultImagePath("/usr/bin", false, ""), "/usr/bin/");  // no pictures folder known
}
