/*
 * Checks parsing of the configuration text: ParseConfiguration takes the file's text and the
 * starting Settings and returns the resulting settings with an error text, and
 * ReadConfigurationFile reads a file before doing the same. The cases cover the IMAGE_PATH,
 * SCREENSHOT and RECORDS keys, CR, LF and CRLF line ends, that parsing stops at the first faulty
 * line while earlier lines still count, that errors name the faulty line's number, and that bytes
 * from the file and path show escaped.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "config/Configuration.h"

using config::ParseConfiguration;
using config::ReadConfigurationFile;
using config::Settings;

TEST(Configuration, LinesSetTheSnapshotFolderAndButton) {
  // Every case starts from these settings, so an expected "/opt/quolar/" and true mean that no
  // line changed them.
  const Settings start{"/opt/quolar/", true};
  const struct {
    const char* name;
    const char* text;
    const char* imagePath;
    bool shown;
    bool error;
  } cases[] = {
      {"comments and blank lines", "# a comment\r\n\r\n#IMAGE_PATH=/x/\r\n", "/opt/quolar/", true,
       false},
      {"blanks around = and lower case", "image_path  =  /Shots/Day 1/ \r\nscreenshot = yes\r\n",
       "/Shots/Day 1/", true, false},
      {"value holding a further =", "IMAGE_PATH=/a=b/\r\n", "/a=b/", true, false},
      {"empty value", "IMAGE_PATH=\r\n", "", true, false},
      {"no closing separator", "IMAGE_PATH=/shots\r\n", "/shots", true, false},
      {"screenshot other than yes hides", "SCREENSHOT=Y\r\n", "/opt/quolar/", false, false},
      {"empty screenshot hides", "SCREENSHOT=\r\n", "/opt/quolar/", false, false},
      {"no end-of-line comments", "SCREENSHOT=YES # on\r\n", "/opt/quolar/", false, false},
      {"the later line wins", "SCREENSHOT=no\r\nSCREENSHOT=Yes\r\n", "/opt/quolar/", true, false},
      {"empty key is ignored", "=YES\r\n", "/opt/quolar/", true, false},
      {"unknown keys are ignored", "COLOUR=red\r\n", "/opt/quolar/", true, false},
      {"LF only", "IMAGE_PATH=/lf/\nSCREENSHOT=no\n", "/lf/", false, false},
      {"CR only", "IMAGE_PATH=/cr/\rSCREENSHOT=no\r", "/cr/", false, false},
      {"faulty line keeps earlier settings", "IMAGE_PATH=/first/\r\n #comment\r\nSCREENSHOT=no\r\n",
       "/first/", true, true},
      {"line of blanks is faulty", "   \r\nIMAGE_PATH=/x/\r\n", "/opt/quolar/", true, true},
      {"empty file", "", "/opt/quolar/", true, true},
  };
  // A case passes only when both settings and the presence of an error all match. " #comment" with
  // a leading blank counts as faulty, so the SCREENSHOT=no after it is not applied.
  for (const auto& c : cases) {
    const auto result = ParseConfiguration(c.text, start);
    EXPECT_EQ(result.settings.imagePath, c.imagePath) << c.name;
    EXPECT_EQ(result.settings.snapshotButtonShown, c.shown) << c.name;
    EXPECT_EQ(!result.error.empty(), c.error) << c.name << ": " << result.error;
  }
}

TEST(Configuration, RecordsSetsTheTableSizeAndABadValueIsAFaultyLine) {
  const struct {
    const char* text;
    int32_t records;
    const char* error;  // a part of the error text; empty when there is none
  } cases[] = {
      {"SCREENSHOT=YES\r\n", config::kDefaultRecords, ""},
      {"records = 200000 \r\n", 200000, ""},
      {"RECORDS=1\r\n", 1, ""},
      {"RECORDS=5000000\r\n", 5000000, ""},
      {"RECORDS=0000000050\r\n", 50, ""},
      {"RECORDS=7\r\nRECORDS=9\r\n", 9, ""},
      {"# size\r\nRECORDS=0\r\n", config::kDefaultRecords, "line 2"},
      {"RECORDS=5000001\r\n", config::kDefaultRecords, "line 1"},
      {"RECORDS=99999999999\r\n", config::kDefaultRecords, "line 1"},
      {"RECORDS=-5\r\n", config::kDefaultRecords, "RECORDS"},
      {"RECORDS=1e5\r\n", config::kDefaultRecords, "1e5"},
      {"RECORDS=\r\n", config::kDefaultRecords, "line 1"},
      {"RECORDS=12\r\nRECORDS=lots\r\nSCREENSHOT=no\r\n", 12, "line 2"},
  };
  for (const auto& c : cases) {
    // RECORDS accepts 1 to 5000000, leading zeros included. Zero, a larger value, a sign, an
    // exponent or an empty value is a faulty line and leaves records at its last good value.
    const auto result = ParseConfiguration(c.text, {"/opt/", true});
    EXPECT_EQ(result.settings.records, c.records) << c.text;
    // An empty expected text means that error must be the empty string.
    if (*c.error == '\0') {
      EXPECT_EQ(result.error, "") << c.text;
    } else {
      EXPECT_NE(result.error.find(c.error), std::string::npos) << c.text << ": " << result.error;
      // No faulty case sets SCREENSHOT before its fault, so the button stays shown; the case with
      // SCREENSHOT=no after the bad RECORDS line shows that later lines are not applied.
      EXPECT_TRUE(result.settings.snapshotButtonShown) << "no line after the faulty one counts";
    }
  }
}

TEST(Configuration, AMissingFileIsReportedAndChangesNothing) {
  TempFolder folder;
  // A missing file reports "not found" and returns the starting settings unchanged.
  const auto missing = ReadConfigurationFile(folder.PathOf("conf.ini"), {"/opt/", true});
  EXPECT_NE(missing.error.find("not found"), std::string::npos);
  EXPECT_EQ(missing.settings.imagePath, "/opt/");
  EXPECT_TRUE(missing.settings.snapshotButtonShown);

  const auto read =
      ReadConfigurationFile(folder.Write("conf.ini", "SCREENSHOT=no\n"), {"/opt/", true});
  EXPECT_TRUE(read.error.empty());
  EXPECT_FALSE(read.settings.snapshotButtonShown);

  // The file name is UTF-8 text; reading it must give no error.
  const std::string arabic = folder.Write("إعدادات.ini", "SCREENSHOT=no\n");  // a UTF-8 path
  EXPECT_TRUE(ReadConfigurationFile(arabic, {"/opt/", true}).error.empty());
}

TEST(Configuration, AFaultyLineIsNamedByItsNumber) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {{"SCREENSHOT=YES\r\n\r\n# note\r\nno equals sign\r\n", "line 4"},
               {"   \n", "line 1"},
               {"IMAGE_PATH=/a/\rSCREENSHOT=no\r #\r", "line 3"}};
  for (const auto& c : cases) {
    const auto result = ParseConfiguration(c.text, {"/opt/", true});
    EXPECT_NE(result.error.find(c.line), std::string::npos) << c.text << " -> " << result.error;
  }
}

// The file's bytes and its path are shown escaped: nothing a terminal or a dialog acts on.
TEST(Configuration, FaultsShowBadBytesEscaped) {
  using namespace std::string_literals;
  // Even with no file, the error starts with "conf.ini", and the line's escape byte is shown as
  // \x1b.
  EXPECT_EQ(ParseConfiguration("no equals \x1b[2J\n", {}).error,
            "conf.ini line 1 has no \"=\": no equals \\x1b[2J");
  // The ""s literal keeps the NUL, so the value "1\0x" reaches the parser whole; it is refused,
  // and the NUL is shown as \x00.
  EXPECT_EQ(ParseConfiguration("RECORDS=1\0x\n"s, {}).error,
            "conf.ini line 1: RECORDS takes a whole number from 1 to 5000000: 1\\x00x");
#ifndef _WIN32  // Windows file names hold no such bytes
  TempFolder folder;
  // Only the bad byte of the file name is escaped; the folder part is shown as Path returns it.
  EXPECT_EQ(ReadConfigurationFile(folder.PathOf("c\x9b.ini"), {}).error,
            "conf.ini not found: " + folder.Path() + "/c\\x9b.ini");
#endif
}
