/*
 * Checks the channels file end to end: lines go through a parser, its result becomes a channel set
 * plus a list of faults, and files are formatted, written, read back and their faults described.
 * Load feeds text lines the way the file reader would, and Names lists the channels that were
 * kept, in set order. The cases check which channels survive, each fault's line, column and text,
 * that a cycle is reported once, that formatted definitions read back unchanged, and that control
 * bytes in names and paths come out escaped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "channels/ChannelsFile.h"

using namespace std::string_literals;
using channels::ChannelDefinition;
using channels::ChannelFault;

namespace {

// Feeds every line to one fresh parser in order, then calls Result on the parser as an rvalue, so
// the parser is not used afterwards, and builds the set and its faults from that result.
channels::ChannelsLoad Load(const std::vector<std::string>& lines) {
  channels::ChannelsParser parser;
  for (const std::string& line : lines) parser.Line(line);
  return channels::BuildChannelSet(std::move(parser).Result());
}

// Kept channel names in the order Channels returns them, so a case can compare both which channels
// survived and their order.
std::vector<std::string> Names(const channels::ChannelSet& set) {
  std::vector<std::string> names;
  for (const channels::Channel& channel : set.Channels()) names.push_back(channel.definition.name);
  return names;
}

// An expected fault: its line and column (0 where the fault has no place in the line) and a piece
// of text that the fault's what must contain.
struct Place {
  int line;
  int column;
  std::string says;
};

}  // namespace

TEST(ChannelsFile, LinesDefinitionsAndFaults) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> channels;
    std::vector<Place> faults;
  } cases[] = {
      {"a channel",
       {"[PanelPowerX]", "unit = mW", "expr = PanelVoltX * PanelCurrentX / 1000"},
       {"PanelPowerX"},
       {}},
      {"comments, blanks, keys in any case, no unit",
       {"# power", "; and more", "", "\t[ Power ]\t", "  EXPR\t=  PanelVoltX  ", "", "[B]",
        "Unit=", "expr=Power*2"},
       {"Power", "B"},
       {}},
      {"faulty lines are left out, the rest counts",
       {"unit = mV", "[A", "expr = 1", "[B]", "expr", "colour = red", "expr = PanelVoltX",
        "expr = PanelVoltY", "[C]", "unit = V", "[D]", "expr = B"},
       {"B", "D"},
       {{1, 0, "before the first [channel]"},
        {2, 0, "closing \"]\""},
        {5, 0, "expected key = value"},
        {6, 0, "unknown key \"colour\""},
        {8, 0, "expr is given twice in [B]"},
        {9, 0, "[C] has no expr"}}},
      {"faults of a definition at their line and column",
       {"[A]", "expr =  PanelVoltX +* 2", "[PanelVoltY]", "expr = 1", "[B]", "unit = \x01",
        "expr = PanelVoltX", "[C]", "expr = Nope + Other"},
       {},
       {{2, 21, "[A] unexpected \"*\""},
        {3, 0, "[PanelVoltY] \"PanelVoltY\" is a field's name"},
        {4, 0, "[PanelVoltY] the expression reads no field"},
        {5, 0, "[B] the unit holds a control character"},
        {9, 8, "[C] unknown names Nope, Other"}}},
      {"channels above, itself, through others, below, and what uses a faulty one",
       {"[A]", "expr = B + 1", "[B]", "expr = 2 * A + PanelVoltX", "[C]", "expr = D + PanelVoltX",
        "[D]", "expr = PanelVoltX", "[E]", "expr = [D] + A", "[F]", "expr = PanelVoltX + F", "[G]",
        "expr = D * 2"},
       {"D", "G"},
       {{2, 8, "[A] a channel does not use itself: A -> B -> A"},
        {4, 12, "[B] a channel does not use itself: B is on the cycle of A (line 2)"},
        {6, 8, "[C] D is defined below"},
        {10, 14, "[E] A is left out"},
        {12, 21, "[F] a channel does not use itself"}}},
      {"a second channel of the same name",
       {"[A]", "expr = PanelVoltX", "[A]", "expr = PanelVoltY"},
       {"A"},
       {{3, 0, "defined already"}}},
  };
  // Per case: kept names first, then the fault count, then each fault's line, column and text in
  // the order the load lists them.
  for (const auto& c : cases) {
    const channels::ChannelsLoad load = Load(c.lines);
    EXPECT_EQ(Names(load.set), c.channels) << c.name;
    // ASSERT leaves the whole test on a count mismatch, so the loop below never indexes past
    // load.faults; the lambda appends every fault text to the message to show what was reported
    // instead.
    ASSERT_EQ(load.faults.size(), c.faults.size()) << c.name << ": " << [&] {
      std::string all;
      for (const ChannelFault& f : load.faults) all += "\n" + f.what;
      return all;
    }();
    for (size_t k = 0; k < c.faults.size(); ++k) {
      EXPECT_EQ(load.faults[k].line, c.faults[k].line) << c.name << ": " << load.faults[k].what;
      EXPECT_EQ(load.faults[k].column, c.faults[k].column) << c.name << ": " << load.faults[k].what;
      // says is matched as a substring, so a case names only the telling part of the message.
      EXPECT_NE(load.faults[k].what.find(c.faults[k].says), std::string::npos)
          << c.name << ": " << load.faults[k].what;
    }
  }
}

// A cycle is told once, by its first channel, naming ten of its channels at most; the others
// point there. Channels that are merely out of order name only the channel they use.
TEST(ChannelsFile, ACycleIsToldOnce) {
  std::vector<std::string> lines;
  // Twelve channels in a ring: C(k) uses C(k % 12 + 1), so C12 uses C1 (12 % 12 + 1 = 1). Each
  // also reads PanelVoltX, so the cycle is their only fault.
  for (int k = 1; k <= 12; ++k) {
    lines.push_back("[C" + std::to_string(k) + "]");
    lines.push_back("expr = PanelVoltX + C" + std::to_string(k % 12 + 1));
  }
  // D uses E, which is defined below it; E uses C3, a ring member that is left out; F reads no
  // field. With the one cycle message and eleven pointers to it, that makes 15 faults.
  lines.insert(lines.end(), {"[D]", "expr = E * 2", "[E]", "expr = C3 + F", "[F]", "expr = 1"});
  const channels::ChannelsLoad load = Load(lines);
  EXPECT_EQ(load.set.Size(), 0u);
  ASSERT_EQ(load.faults.size(), 15u);
  // The path names ten channels, C1 to C10, then counts the two it skips (C11, C12) and ends back
  // at C1.
  EXPECT_EQ(load.faults[0].what,
            "[C1] a channel does not use itself: C1 -> C2 -> C3 -> C4 -> C5 -> C6 -> C7 -> C8 -> "
            "C9 -> C10 -> ... (2 more) -> C1");
  // Column 21 is where C2 starts in "expr = PanelVoltX + C2": "expr = " fills columns 1 to 7,
  // PanelVoltX 8 to 17, then a space, "+" at 19, a space, and C2 at 21.
  EXPECT_EQ(load.faults[0].column, 21);
  for (int k = 2; k <= 12; ++k) {
    EXPECT_EQ(load.faults[static_cast<size_t>(k - 1)].what,
              "[C" + std::to_string(k) + "] a channel does not use itself: C" + std::to_string(k) +
                  " is on the cycle of C1 (line 2)");
  }
  EXPECT_EQ(load.faults[12].what,
            "[D] E is defined below: a channel uses only the channels above it");
  EXPECT_EQ(load.faults[13].what, "[E] C3 is left out: see its fault");
  EXPECT_NE(load.faults[14].what.find("[F] the expression reads no field"), std::string::npos);
}

TEST(ChannelsFile, SavedDefinitionsReadBackTheSame) {
  const std::vector<ChannelDefinition> definitions{
      {"PanelPowerX", "mW", "PanelVoltX * PanelCurrentX / 1000"},
      {"Battery hot", "", "[WOD:Battery Temp] > 30 and not \"WOD:Battery Voltage\" < 7000"},
      {"Spin rate", "deg/s",
       "rate(atan2([HRD:Magnetometer +Y], [HRD:Magnetometer +X])) * 180 / pi"},
  };
  // The expected start shows the layout: a [name] line, a unit line only when the unit is not
  // empty (Battery hot has none), the expr line, and a blank line between channels.
  const std::string text = channels::FormatChannelsFile(definitions);
  EXPECT_TRUE(text.starts_with(
      "[PanelPowerX]\nunit = mW\nexpr = PanelVoltX * PanelCurrentX / 1000\n\n[Battery hot]\nexpr"))
      << text;

  TempFolder folder;
  const std::string path = folder.Write("channels.ini", text);
  const channels::ChannelsLoad load = channels::ReadChannelsFile(path);
  EXPECT_TRUE(load.error.empty());
  EXPECT_TRUE(load.faults.empty());
  // Reading the file back gives the same definitions, and formatting them again gives the same
  // bytes, so names with blanks, quoted field names and brackets survive a save.
  EXPECT_EQ(load.set.Definitions(), definitions);
  EXPECT_EQ(channels::FormatChannelsFile(load.set.Definitions()), text);
}

TEST(ChannelsFile, FaultsAreDescribedWithTheFileLineAndColumn) {
  TempFolder folder;
  // CRLF line endings: the "$" still lands at column 19 ("expr = " is 7 characters, PanelVoltX is
  // 8 to 17, then a space), so the CR is not counted in the line.
  const std::string path =
      folder.Write("channels.ini", "[A]\r\nexpr = PanelVoltX $\r\n[B]\r\nexpr = PanelVoltY\r\n");
  const channels::ChannelsLoad load = channels::ReadChannelsFile(path);
  EXPECT_EQ(Names(load.set), std::vector<std::string>{"B"});
  // The description starts with the file's name alone, not its folder, then the line and column;
  // [A] is dropped and only B is kept.
  EXPECT_EQ(channels::DescribeFaults(path, load.faults),
            "channels.ini line 2 column 19: [A] unexpected \"$\"");

  // A file that cannot be read sets error, and that text names the file.
  const channels::ChannelsLoad missing = channels::ReadChannelsFile(folder.PathOf("none.ini"));
  EXPECT_NE(missing.error.find("none.ini"), std::string::npos);
}

// Bytes of the file that a terminal or a dialog would act on are shown escaped, and a NUL cuts
// nothing: every fault is reported.
TEST(ChannelsFile, FaultsShowBadBytesEscaped) {
  TempFolder folder;
  // The ""s literal keeps the NUL inside "[A\0B]"; as a plain char pointer the text would end
  // there and every later fault would be lost.
  const std::string path = folder.Write("ch\x1b[2J.ini",
                                        "[A\0B]\nexpr = PanelVoltX\n"
                                        "[C\x1b[31m]\nexpr = PanelVoltX\n"
                                        "[D]\ncolour\x07 = red\n"
                                        "[E]\nexpr = \"Nope\xff\" + PanelVoltX\n"
                                        "[F]\nexpr = \"G\x9b\" + 1\n[G\x9b]\nexpr = F\n"s);
  const channels::ChannelsLoad load = channels::ReadChannelsFile(path);
  const std::string report = channels::DescribeFaults(path, load.faults);
  // Each bad byte appears as \x and two hex digits, including bytes 0xff and 0x9b. Faults without
  // a place in the line show no column, and D's missing expr is reported at its [D] line, ahead of
  // the refused colour line.
  EXPECT_EQ(report,
            "ch\\x1b[2J.ini line 1: [A\\x00B] a name holds a control character\n"
            "ch\\x1b[2J.ini line 3: [C\\x1b[31m] a name holds a control character\n"
            "ch\\x1b[2J.ini line 5: [D] has no expr = ... line\n"
            "ch\\x1b[2J.ini line 6: unknown key \"colour\\x07\" (unit or expr)\n"
            "ch\\x1b[2J.ini line 8 column 8: [E] unknown name \"Nope\\xff\"\n"
            "ch\\x1b[2J.ini line 10 column 8: [F] a channel does not use itself: F -> G\\x9b -> F\n"
            "ch\\x1b[2J.ini line 12 column 8: [G\\x9b] a channel does not use itself: G\\x9b is on "
            "the cycle of F (line 10)");
  // Apart from the newlines between faults, the report holds no byte below 0x20 and no DEL.
  EXPECT_TRUE(std::none_of(report.begin(), report.end(), [](char c) {
    return c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
  }));
  const channels::ChannelsLoad missing = channels::ReadChannelsFile(folder.PathOf("no\x1b.ini"));
  EXPECT_NE(missing.error.find("no\\x1b.ini"), std::string::npos) << missing.error;
}
