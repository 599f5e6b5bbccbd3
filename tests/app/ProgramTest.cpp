#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "TempFolder.h"
#include "archive/Archive.h"
#include "archive/Database.h"
#include "telemetry/ExactStatistics.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/NumericValue.h"
#include "telemetry/UtcTime.h"

namespace {

const std::string kSampleLog = std::string(QUOLAR_SAMPLES) + "/pass_rt.log";

// Runs a shell command line (the test's own, with fixed arguments) and returns its output.
std::string Output(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[65536];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  status = pclose(pipe);
  return output;
}

}  // namespace

TEST(Program, DumpJsonPrintsTheSampleSet) {
  int status = -1;
  const std::string json =
      Output(std::string(QUOLAR_VIEWER) + " --dump-json '" + kSampleLog + "' 2>/dev/null", status);
  ASSERT_EQ(status, 0);
  const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  EXPECT_EQ(dump["realtime_count"].toInt(), 300);
  EXPECT_EQ(dump["wod_count"].toInt(), 200);
  EXPECT_EQ(dump["hrd_count"].toInt(), 240);
  EXPECT_EQ(dump["realtime"].toArray().size(), 300);
  EXPECT_EQ(dump["realtime"][0]["fields"].toArray().size(), 69);
  EXPECT_EQ(dump["realtime"][0]["fields"][3].toString(), "QUOLAR-1");
  EXPECT_EQ(dump["wod"][0]["values"].toArray().size(), 20);
  EXPECT_EQ(dump["hrd"][0]["values"].toArray().size(), 16);
  EXPECT_TRUE(dump["messages"].toArray().isEmpty());
  EXPECT_TRUE(dump["current_log_path"].toString().endsWith("pass_hr.log"));
  EXPECT_EQ(dump["diagnostics"].toArray().size(), 300);
  const QJsonObject report = dump["report"].toObject();
  EXPECT_EQ(report["realtime"]["skipped_lines"].toInt(), 0);
  EXPECT_EQ(report["realtime"]["short_lines"].toInt(), 0);
  EXPECT_EQ(report["wod"]["short_entries"].toInt(), 0);
  EXPECT_EQ(report["hrd"]["beyond_capacity"].toInt(), 0);

  const QJsonArray messageSlots = dump["fitter_messages"].toArray();
  ASSERT_EQ(messageSlots.size(), 7);
  int arabic = 0;
  int debug = 0;
  for (const QJsonValue& slot : messageSlots) {
    if (slot["direction"] == "rtl") {
      ++arabic;
      EXPECT_EQ(slot["charset"].toInt(), 178);
      EXPECT_GE(slot["text"].toString().front().unicode(), 0x0600);  // Arabic letters
    }
    debug += slot["debug_colour"].toBool() ? 1 : 0;
  }
  EXPECT_GE(arabic, 1);
  EXPECT_EQ(debug, 1);
}

// "channels" summarises each channel over the stored records; every other member is as without
// channels.
TEST(Program, DumpJsonSummarisesTheChannels) {
  TempFolder folder;
  const std::string channels = folder.Write("channels.ini",
                                            "[PanelPowerX]\nunit = mW\n"
                                            "expr = PanelVoltX * PanelCurrentX / 1000\n"
                                            "[Broken]\nexpr = nope(\n"
                                            "[Hot]\nexpr = [WOD:Battery Temp] > 30\n"
                                            "[Never]\nexpr = PanelVoltX / 0\n");
  int status = -1;
  const std::string plain =
      Output(std::string(QUOLAR_VIEWER) + " --dump-json '" + kSampleLog + "' 2>/dev/null", status);
  ASSERT_EQ(status, 0);
  const std::string output = Output(std::string(QUOLAR_VIEWER) + " --dump-json --channels '" +
                                        channels + "' '" + kSampleLog + "' 2>&1",
                                    status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(output.find("quolar-viewer: channels.ini line 5 column 8: [Broken]"), 0u)
      << output.substr(0, 200);
  QJsonObject dump =
      QJsonDocument::fromJson(QByteArray::fromStdString(output.substr(output.find("\n{") + 1)))
          .object();
  const QJsonArray summaries = dump.take("channels").toArray();
  EXPECT_EQ(dump, QJsonDocument::fromJson(QByteArray::fromStdString(plain)).object());

  double least = INFINITY, most = -INFINITY, last = NAN;
  int count = 0;
  for (const QJsonValue& record : dump["realtime"].toArray()) {
    const QString volt = record["fields"][5].toString(), current = record["fields"][9].toString();
    last = volt.isEmpty() || current.isEmpty() ? NAN : volt.toDouble() * current.toDouble() / 1000;
    if (std::isnan(last)) continue;
    ++count;
    least = std::min(least, last);
    most = std::max(most, last);
  }
  int hot = 0;
  for (const QJsonValue& record : dump["wod"].toArray())
    hot += record["values"][16].toDouble() > 30;
  ASSERT_GT(count, 100);
  ASSERT_EQ(summaries.size(), 3);
  EXPECT_EQ(summaries[0].toObject(), (QJsonObject{{"name", "PanelPowerX"},
                                                  {"unit", "mW"},
                                                  {"log", "realtime"},
                                                  {"count", count},
                                                  {"minimum", least},
                                                  {"maximum", most},
                                                  {"last", last}}));
  EXPECT_EQ(summaries[1]["name"], "Hot");
  EXPECT_EQ(summaries[1]["log"], "wod");
  EXPECT_EQ(summaries[1]["count"], 200);
  EXPECT_EQ(summaries[1]["maximum"], hot > 0 ? 1 : 0);
  // Without a value anywhere: nothing to count, and no number stands in for one.
  EXPECT_EQ(summaries[2].toObject(), (QJsonObject{{"name", "Never"},
                                                  {"unit", ""},
                                                  {"log", "realtime"},
                                                  {"count", 0},
                                                  {"minimum", QJsonValue()},
                                                  {"maximum", QJsonValue()},
                                                  {"last", QJsonValue()}}));
}

// Bytes of files, paths and arguments that a terminal would act on reach standard error
// escaped, and a NUL cuts no message short.
TEST(Program, MessagesShowBadBytesEscaped) {
  using namespace std::string_literals;
  TempFolder folder;
  const std::string channels =
      folder.Write("ch\x1b.ini",
                   "[A\0B]\nexpr = PanelVoltX\n[C\x1b[2J]\nexpr = PanelVoltX\n"
                   "[D]\nexpr = PanelVoltX +\n"s);
  const std::string logs = folder.PathOf("logs\x1b");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(logs)));
  for (const char* name : {"pass_rt.log", "pass_wo.log", "pass_hr.log"}) {
    ASSERT_TRUE(QFile::copy(QString(QUOLAR_SAMPLES) + "/" + name,
                            QString::fromStdString(logs + "/" + name)));
  }
  const std::string viewer = QUOLAR_VIEWER;
  const struct {
    std::string arguments;
    std::vector<std::string> says;
  } cases[] = {
      {" --dump-json --channels '" + channels + "' '" + logs + "/pass_rt.log'",
       {"ch\\x1b.ini line 1: [A\\x00B] a name holds a control character",
        "ch\\x1b.ini line 3: [C\\x1b[2J] a name holds a control character",
        "ch\\x1b.ini line 6 column 20: [D] the expression ends too early"}},
      {" --archive '" + folder.PathOf("a.sqlite") + "' --import '" + logs + "'",
       {"[1/3] " + folder.PathOf("logs\\x1b/pass_rt.log")}},
      {" --dump-json --channels '" + folder.PathOf("no\x1b.ini") + "' '" + kSampleLog + "'",
       {"cannot read " + folder.PathOf("no\\x1b.ini")}},
      {" --no-such-option\x1b", {"no-such-option\\x1b"}},
  };
  for (const auto& c : cases) {
    int status = -1;
    const std::string errors = Output(viewer + c.arguments + " 2>&1 >/dev/null", status);
    for (const std::string& says : c.says) {
      EXPECT_NE(errors.find(says), std::string::npos) << says << " in " << errors;
    }
    EXPECT_EQ(errors.find_first_of("\x1b\x00"s), std::string::npos) << errors;
  }
}

TEST(Program, DumpJsonOfMissingLogsListsTheMessages) {
  TempFolder folder;
  int status = -1;
  const std::string json = Output(
      std::string(QUOLAR_VIEWER) + " --dump-json '" + folder.PathOf("gone_rt.log") + "'", status);
  ASSERT_EQ(status, 0);
  const QJsonObject dump = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  EXPECT_EQ(dump["messages"].toArray().size(), 3);
  EXPECT_EQ(dump["realtime_count"].toInt(), 0);
}

TEST(Program, DumpJsonThatCannotBeWrittenFails) {
  int status = -1;
  const std::string said = Output(
      std::string(QUOLAR_VIEWER) + " --dump-json '" + kSampleLog + "' 2>&1 >/dev/full", status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(said.find("cannot write the JSON"), std::string::npos) << said;
}

TEST(Program, BadArgumentsExitWithStatusTwo) {
  int status = -1;
  Output(std::string(QUOLAR_VIEWER) + " --tab 9 2>/dev/null", status);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

namespace {

// Pixels of a colour within rows [top, bottom) of a picture, right of the field list and the
// statistics table's colour swatches.
int PixelsOf(const QImage& image, QRgb colour, int top, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 400; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == colour;
  }
  return count;
}

QByteArray FileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(Program, ChartWindowScreenshotAndLayoutRoundTrip) {
  TempFolder folder;
  const std::string viewer = "QT_QPA_PLATFORM=offscreen " + std::string(QUOLAR_VIEWER);
  const std::string first = folder.PathOf("first.png");
  const std::string layout = folder.PathOf("layout.json");
  int status = -1;
  Output(viewer + " --chart-window 'PanelVoltX,PanelVoltY;BattVolt0' --screenshot '" + first +
             "' --save-layout '" + layout + "' '" + kSampleLog + "' 2>&1",
         status);
  ASSERT_EQ(status, 0);
  const QImage picture(QString::fromStdString(first));
  ASSERT_EQ(picture.size(), QSize(1200, 800));
  // Plot one above plot two: the first two colours in the upper half only, the third in the
  // lower half only (legend lines included).
  constexpr QRgb kFirst = 0x0072B2, kSecond = 0xD55E00, kThird = 0x009E73;
  const int middle = [&] {
    int lowestOfSecond = 0;
    for (int y = 0; y < picture.height(); ++y) {
      if (PixelsOf(picture, kSecond, y, y + 1) > 0) lowestOfSecond = y;
    }
    return lowestOfSecond + 1;
  }();
  EXPECT_GT(PixelsOf(picture, kFirst, 0, middle), 200);
  EXPECT_GT(PixelsOf(picture, kSecond, 0, middle), 200);
  EXPECT_GT(PixelsOf(picture, kThird, middle, picture.height()), 200);
  EXPECT_EQ(PixelsOf(picture, kThird, 0, middle), 0);
  EXPECT_EQ(PixelsOf(picture, kFirst, middle, picture.height()), 0);
  const QJsonObject saved = QJsonDocument::fromJson(FileBytes(layout)).object();
  EXPECT_EQ(saved["plots"].toArray().size(), 2);
  EXPECT_EQ(saved["plots"][0]["fields"].toArray(), (QJsonArray{"PanelVoltX", "PanelVoltY"}));

  const std::string second = folder.PathOf("second.png");
  const std::string again = folder.PathOf("again.json");
  Output(viewer + " --layout '" + layout + "' --screenshot '" + second + "' --save-layout '" +
             again + "' '" + kSampleLog + "' 2>&1",
         status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(QImage(QString::fromStdString(second)), picture);
  EXPECT_EQ(FileBytes(again), FileBytes(layout));

  // --time-axis wins over the layout: the picture of the same fields asked for on the time axis.
  const std::string timedLayout = folder.PathOf("timed-layout.png");
  const std::string timedFields = folder.PathOf("timed-fields.png");
  const std::string timedSaved = folder.PathOf("timed.json");
  Output(viewer + " --layout '" + layout + "' --time-axis --screenshot '" + timedLayout +
             "' --save-layout '" + timedSaved + "' '" + kSampleLog + "' 2>&1",
         status);
  ASSERT_EQ(status, 0);
  Output(viewer + " --chart-window 'PanelVoltX,PanelVoltY;BattVolt0' --time-axis --screenshot '" +
             timedFields + "' '" + kSampleLog + "' 2>&1",
         status);
  ASSERT_EQ(status, 0);
  const QImage timed(QString::fromStdString(timedLayout));
  EXPECT_EQ(timed, QImage(QString::fromStdString(timedFields)));
  EXPECT_NE(timed, picture);
  EXPECT_TRUE(QJsonDocument::fromJson(FileBytes(timedSaved))["options"]["timeAxis"].toBool());

  // A field that does not exist is named on standard error; the rest is drawn.
  const std::string output = Output(viewer + " --chart-window 'Nonsense;BattVolt0' --screenshot '" +
                                        second + "' '" + kSampleLog + "' 2>&1",
                                    status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(output.find("Nonsense"), std::string::npos) << output;
  // A broken layout file fails the run without a picture.
  const std::string broken = folder.Write("broken.json", "{\"plots\": ");
  Output(
      viewer + " --layout '" + broken + "' --screenshot '" + folder.PathOf("none.png") + "' 2>&1",
      status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.PathOf("none.png"))));
}

// A channel is drawn by name like a field; the layout saved carries its definition, so the same
// picture comes back from the layout alone where no channel is defined.
TEST(Program, ChartWindowScreenshotOfAChannel) {
  TempFolder folder;
  const std::string viewer = "QT_QPA_PLATFORM=offscreen " + std::string(QUOLAR_VIEWER);
  const std::string channels = folder.Write(
      "channels.ini", "[PanelPowerX]\nunit = mW\nexpr = PanelVoltX * PanelCurrentX / 1000\n");
  const std::string first = folder.PathOf("first.png");
  const std::string layout = folder.PathOf("layout.json");
  int status = -1;
  const std::string output = Output(
      viewer + " --chart-window 'PanelVoltX;PanelPowerX' --channels '" + channels +
          "' --screenshot '" + first + "' --save-layout '" + layout + "' '" + kSampleLog + "' 2>&1",
      status);
  ASSERT_EQ(status, 0) << output;
  const QImage picture(QString::fromStdString(first));
  ASSERT_EQ(picture.size(), QSize(1200, 800));
  constexpr QRgb kFirst = 0x0072B2, kSecond = 0xD55E00;
  int lowestOfFirst = 0;
  for (int y = 0; y < picture.height(); ++y) {
    if (PixelsOf(picture, kFirst, y, y + 1) > 0) lowestOfFirst = y;
  }
  EXPECT_GT(PixelsOf(picture, kSecond, lowestOfFirst, picture.height()), 200);
  EXPECT_EQ(PixelsOf(picture, kSecond, 0, lowestOfFirst), 0);
  const QJsonObject saved = QJsonDocument::fromJson(FileBytes(layout)).object();
  EXPECT_EQ(saved["plots"][1]["fields"].toArray(), QJsonArray{"PanelPowerX"});
  EXPECT_EQ(saved["channels"].toArray(),
            (QJsonArray{QJsonObject{{"name", "PanelPowerX"},
                                    {"unit", "mW"},
                                    {"expr", "PanelVoltX * PanelCurrentX / 1000"}}}));

  const std::string second = folder.PathOf("second.png");
  const std::string again = folder.PathOf("again.json");
  Output(viewer + " --layout '" + layout + "' --screenshot '" + second + "' --save-layout '" +
             again + "' '" + kSampleLog + "' 2>&1",
         status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(QImage(QString::fromStdString(second)), picture);
  EXPECT_EQ(FileBytes(again), FileBytes(layout));
}

TEST(Program, ScreenshotUnderXvfbShowsTheLoadedWindow) {
  TempFolder folder;
  const std::string picture = folder.PathOf("window.png");
  int status = -1;
  Output("xvfb-run -a -s '-screen 0 1600x1000x24' " + std::string(QUOLAR_VIEWER) +
             " --screenshot '" + picture + "' --tab 2 '" + kSampleLog + "' 2>&1",
         status);
  ASSERT_EQ(status, 0);
  const QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(727, 771));
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 20);  // text, chart bars and controls, not a blank window
}

TEST(Program, ScreenshotOptionsEachChangeTheChart) {
  TempFolder folder;
  // Record 1, shown in the screenshot, has PanelVoltX 4: below this alarm limit.
  const std::string limits =
      folder.Write("limits.ini", "[PanelVoltX]\nalarm_low = 10\nwarn_high = 2500\n");
  const struct {
    const char* name;
    std::string options;
  } shots[] = {{"default", ""},
               {"time-axis", "--time-axis"},
               {"eclipse", "--eclipse"},
               {"limits", "--limits '" + limits + "'"}};
  std::string script;
  for (const auto& shot : shots) {
    script += std::string(QUOLAR_VIEWER) + " --screenshot '" + folder.PathOf(shot.name) + ".png' " +
              shot.options + " '" + kSampleLog + "' && ";
  }
  int status = -1;
  Output("xvfb-run -a -s '-screen 0 1600x1000x24' sh -c \"" + script + "true\" 2>&1", status);
  ASSERT_EQ(status, 0);

  const auto picture = [&folder](const char* name) {
    return QImage(QString::fromStdString(folder.PathOf(name) + ".png"));
  };
  const QImage plain = picture("default");
  ASSERT_FALSE(plain.isNull());
  const QRect chartFrame(8, 432, 713, 305);
  const QRect tabPages(8, 8, 713, 400);
  const auto reddish = [](const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        count += c.red() > 150 && c.green() < 70 && c.blue() < 70 ? 1 : 0;
      }
    }
    return count;
  };
  for (const auto& shot : std::span(shots).subspan(1)) {
    const QImage image = picture(shot.name);
    ASSERT_EQ(image.size(), plain.size()) << shot.name;
    int differing = 0;
    for (int y = chartFrame.top(); y <= chartFrame.bottom(); ++y) {
      for (int x = chartFrame.left(); x <= chartFrame.right(); ++x) {
        differing += image.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
      }
    }
    EXPECT_GT(differing, 200) << shot.name;
  }
  EXPECT_EQ(reddish(plain, tabPages), 0);
  const QImage limited = picture("limits");
  EXPECT_GT(reddish(limited, tabPages), 0);     // value box 5's text
  EXPECT_GT(reddish(limited, chartFrame), 50);  // the alarm line and record 1
}

namespace {

std::vector<std::string> CsvLines(const std::string& path) {
  std::vector<std::string> lines;
  const QByteArray bytes = FileBytes(path);
  for (const QByteArray& line : bytes.split('\n')) {
    if (!line.isEmpty()) lines.push_back(line.chopped(line.endsWith('\r') ? 1 : 0).toStdString());
  }
  return lines;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  for (const QString& cell : QString::fromStdString(line).split(',')) {
    cells.push_back(cell.toStdString());
  }
  return cells;
}

double Number(const std::string& text) {
  double value = std::nan("");
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

TEST(Program, CsvExportWritesFieldsAndChannelsOfEveryRecord) {
  TempFolder folder;
  const std::string channels = folder.Write("channels.ini",
                                            "[PanelPowerX]\nunit = m,W\n"
                                            "expr = PanelVoltX * PanelCurrentX / 1000\n"
                                            "[Broken]\nexpr = PanelVoltX +\n"
                                            "[Step]\nexpr = delta(PanelVoltX)\n");
  const std::string csv = folder.PathOf("out.csv");
  int status = -1;
  const std::string errors =
      Output(std::string(QUOLAR_VIEWER) + " --csv '" + csv +
                 "' --fields 'PanelVoltX, PanelCurrentX,PanelPowerX,Step' --channels '" + channels +
                 "' '" + kSampleLog + "' 2>&1 >/dev/null",
             status);
  ASSERT_EQ(status, 0) << errors;
  EXPECT_NE(errors.find("channels.ini line 5 column 20: [Broken] the expression ends too early"),
            std::string::npos)
      << errors;

  const std::vector<std::string> lines = CsvLines(csv);
  ASSERT_EQ(lines.size(), 301u);
  EXPECT_EQ(lines[0], "slot,time,PanelVoltX (mV),PanelCurrentX (mA),\"PanelPowerX (m,W)\",Step");
  const QJsonObject dump =
      QJsonDocument::fromJson(
          QByteArray::fromStdString(
              Output(std::string(QUOLAR_VIEWER) + " --dump-json '" + kSampleLog + "'", status)))
          .object();
  const QJsonArray records = dump["realtime"].toArray();
  for (size_t row = 1; row < lines.size(); ++row) {
    const std::vector<std::string> cells = Cells(lines[row]);
    ASSERT_EQ(cells.size(), 6u) << lines[row];
    const QJsonObject record = records[static_cast<qsizetype>(row - 1)].toObject();
    EXPECT_EQ(cells[0], std::to_string(row));
    EXPECT_EQ(cells[1], record["time_label"].toString().toStdString());
    const double volt = Number(cells[2]);
    const double current = Number(cells[3]);
    EXPECT_EQ(volt, record["fields"][5].toString().toDouble()) << row;
    EXPECT_EQ(current, record["fields"][9].toString().toDouble()) << row;
    EXPECT_EQ(Number(cells[4]), volt * current / 1000) << row;
    if (row == 1) {
      EXPECT_EQ(cells[5], "");  // no record before the first
    } else {
      EXPECT_EQ(Number(cells[5]), volt - Number(Cells(lines[row - 1])[2])) << row;
    }
  }
}

// A refused export leaves no file, not even a part of one, and keeps a file that was there.
TEST(Program, CsvExportRefusals) {
  TempFolder folder;
  const std::string channels =
      folder.Write("channels.ini", "[Hot]\nexpr = [WOD:Battery Temp] > 30\n");
  const std::string sample = "'" + kSampleLog + "'";
  const std::string missing = "'" + folder.PathOf("gone_rt.log") + "'";
  const struct {
    std::string fields;
    std::string output;
    int status;
    std::string says;
    std::string logs = "'" + kSampleLog + "'";
  } cases[] = {
      {"PanelVoltX,WOD:Battery Temp", "a.csv", 2,
       "WOD:Battery Temp is of the WOD log and PanelVoltX of the real-time log"},
      {"Hot,PanelVoltX", "a.csv", 2, "PanelVoltX is of the real-time log and Hot of the WOD log"},
      {"PanelVoltX,Nope,Other", "a.csv", 2, "unknown fields or channels Nope, Other"},
      {"PanelVoltX,,BattVolt0", "a.csv", 2, "empty name"},
      {"PanelVoltX,WOD:UTC", "a.csv", 2, "WOD:UTC has no value"},
      {"PanelVoltX", "no folder/a.csv", 1, "cannot write"},
      {"PanelVoltX", "a.csv", 1, "no real-time log", ""},
      {"PanelVoltX", "a.csv", 1, "cannot read " + folder.PathOf("gone_rt.log"), missing},
      {"PanelVoltX", "a.csv", 1, "cannot read", sample + " " + missing},
      {"PanelVoltX,Esc\x1b", "a.csv", 2, "unknown field or channel Esc\\x1b"},
      {"PanelVoltX", "a\x1b/a.csv", 1, "cannot write " + folder.PathOf("a\\x1b/a.csv")},
  };
  for (const auto& c : cases) {
    int status = -1;
    const std::string errors =
        Output(std::string(QUOLAR_VIEWER) + " --csv '" + folder.PathOf(c.output) + "' --fields '" +
                   c.fields + "' --channels '" + channels + "' " + c.logs + " 2>&1",
               status);
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.fields << " " << c.logs;
    EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\x1b'), std::string::npos) << errors;
    EXPECT_EQ(QDir(QString::fromStdString(folder.Path())).entryList(QDir::Files),
              QStringList{"channels.ini"})
        << c.fields << " " << c.logs;
  }

  const std::string kept = folder.Write("kept.csv", "a file of before\n");
  int status = -1;
  Output(std::string(QUOLAR_VIEWER) + " --csv '" + kept + "' --fields PanelVoltX " + missing +
             " 2>/dev/null",
         status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(FileBytes(kept), "a file of before\n");
}

// A field whose value is a text is written as its text, not as the number it starts with.
TEST(Program, CsvExportWritesTextFieldsAsText) {
  TempFolder folder;
  const std::string csv = folder.PathOf("out.csv");
  int status = -1;
  Output(std::string(QUOLAR_VIEWER) + " --csv '" + csv +
             "' --fields 'UTCTime,SatelliteId,FrameId,Payload' '" + kSampleLog + "'",
         status);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> lines = CsvLines(csv);
  ASSERT_EQ(lines.size(), 301u);
  EXPECT_EQ(lines[0], "slot,time,UTCTime,SatelliteId,FrameId,Payload");
  const QJsonArray records =
      QJsonDocument::fromJson(
          QByteArray::fromStdString(
              Output(std::string(QUOLAR_VIEWER) + " --dump-json '" + kSampleLog + "'", status)))
          .object()["realtime"]
          .toArray();
  for (const size_t row : {size_t{1}, size_t{150}, size_t{300}}) {
    const QJsonArray fields = records[static_cast<qsizetype>(row - 1)]["fields"].toArray();
    const std::vector<std::string> cells = Cells(lines[row]);
    ASSERT_EQ(cells.size(), 6u) << lines[row];
    EXPECT_EQ(cells[2], fields[2].toString().toStdString());
    EXPECT_EQ(cells[3], fields[3].toString().toStdString());
    EXPECT_EQ(cells[4], fields[4].toString().toStdString());
    EXPECT_EQ(cells[5], fields[68].toString().toStdString());
  }
  // A pipe is written as it is.
  EXPECT_EQ(Output(std::string(QUOLAR_VIEWER) +
                       " --csv /dev/stdout --fields 'UTCTime,SatelliteId,FrameId,Payload' '" +
                       kSampleLog + "' 2>/dev/null",
                   status),
            FileBytes(csv).toStdString());
  EXPECT_EQ(status, 0);
}

// Without --channels, channels.ini beside the conf.ini in use counts: here the program's folder.
TEST(Program, CsvExportReadsChannelsBesideTheConfiguration) {
  TempFolder folder;
  const std::string program = folder.PathOf("quolar-viewer");
  ASSERT_TRUE(QFile::copy(QUOLAR_VIEWER, QString::fromStdString(program)));
  folder.Write("conf.ini", "RECORDS=100\n");
  folder.Write("channels.ini", "[Double]\nunit = mV\nexpr = 2 * BattVolt0\n");
  const std::string csv = folder.PathOf("out.csv");
  int status = -1;
  Output(program + " --csv '" + csv + "' --fields 'BattVolt0,Double' '" + kSampleLog + "'", status);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> lines = CsvLines(csv);
  ASSERT_EQ(lines.size(), 101u);  // RECORDS of that conf.ini
  EXPECT_EQ(lines[0], "slot,time,BattVolt0 (mV),Double (mV)");
  const std::vector<std::string> cells = Cells(lines[100]);
  EXPECT_EQ(Number(cells[3]), 2 * Number(cells[2]));
}

TEST(Program, ImportsTheSampleSetOnceAndListsItsPass) {
  const TempFolder folder;
  const std::string viewer = std::string(QUOLAR_VIEWER);
  // Without --archive: archive.sqlite in the user's data folder, made on first use.
  const std::string environment = "XDG_DATA_HOME='" + folder.Path() + "/data' ";
  int status = -1;
  const std::string first =
      Output(environment + viewer + " --import '" + QUOLAR_SAMPLES + "' 2>/dev/null", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(first,
            "{\"files\": 3, \"frames_new\": 300, \"frames_duplicate\": 0, \"wod_new\": 200, "
            "\"hrd_new\": 240, \"skipped\": [], \"stations\": [\"samples\"]}\n");
  EXPECT_TRUE(
      QFile::exists(QString::fromStdString(folder.Path()) + "/data/quolar-viewer/archive.sqlite"));
  const std::string again = Output(
      environment + viewer + " --import '" + QUOLAR_SAMPLES + "' --station other 2>/dev/null",
      status);
  EXPECT_NE(again.find("\"frames_new\": 0, \"frames_duplicate\": 0, \"wod_new\": 0"),
            std::string::npos)
      << again;

  const std::string passes = Output(environment + viewer + " --passes 2>/dev/null", status);
  ASSERT_EQ(status, 0);
  const QJsonArray list = QJsonDocument::fromJson(QByteArray::fromStdString(passes)).array();
  ASSERT_EQ(list.size(), 1) << passes;
  EXPECT_EQ(list[0]["start"].toString(), "2017-03-02T12:04:10Z");
  EXPECT_EQ(list[0]["frames"].toInt(), 300);
  EXPECT_EQ(list[0]["stations"].toArray(), QJsonArray{"samples"});
  // A gap below the step between frames splits every frame off.
  const std::string split =
      Output(environment + viewer + " --passes --pass-gap 1 2>/dev/null", status);
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(split)).array().size(), 300);
}

TEST(Program, ScreenshotsOfTheArchiveReadNoLog) {
  const TempFolder folder;
  const std::string archive = folder.PathOf("a.sqlite");
  int status = -1;
  Output(std::string(QUOLAR_VIEWER) + " --import '" + QUOLAR_SAMPLES + "' --archive '" + archive +
             "' 2>/dev/null",
         status);
  ASSERT_EQ(status, 0);
  const std::string viewer = "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + folder.Path() + "' " +
                             std::string(QUOLAR_VIEWER) + " --archive '" + archive + "' ";
  const std::string chart = folder.PathOf("chart.png");
  Output(viewer + "--chart-window BattVolt0 --time-axis --screenshot '" + chart + "' 2>&1", status);
  ASSERT_EQ(status, 0);
  const QImage picture(QString::fromStdString(chart));
  ASSERT_EQ(picture.size(), QSize(1200, 800));
  EXPECT_GT(PixelsOf(picture, 0x0072B2, 40, 520), 500);  // the pass's records, as a line
  const std::string passes = folder.PathOf("passes.png");
  Output(viewer + "--passes-window --screenshot '" + passes + "' 2>&1", status);
  ASSERT_EQ(status, 0);
  EXPECT_FALSE(QImage(QString::fromStdString(passes)).isNull());
  // Passes laid over one another: the one pass twice, the second drawn over the first.
  const std::string compared = folder.PathOf("compared.png");
  Output(viewer + "--compare-passes 1,1 --screenshot '" + compared + "' 2>&1", status);
  ASSERT_EQ(status, 0);
  EXPECT_GT(PixelsOf(QImage(QString::fromStdString(compared)), 0xD55E00, 40, 520), 500);
  const std::string beyond =
      Output(viewer + "--compare-passes 1,2 --screenshot '" + compared + "' 2>&1", status);
  EXPECT_NE(status, 0);
  EXPECT_NE(beyond.find("the archive has 1 passes, not 2"), std::string::npos) << beyond;
  // An archive that cannot be opened fails the picture.
  folder.Write("text.sqlite", "not a database\n");
  const std::string refused =
      Output("QT_QPA_PLATFORM=offscreen " + std::string(QUOLAR_VIEWER) + " --archive '" +
                 folder.PathOf("text.sqlite") + "' --passes-window --screenshot '" +
                 folder.PathOf("none.png") + "' 2>&1",
             status);
  EXPECT_NE(status, 0);
  EXPECT_NE(refused.find("cannot be opened"), std::string::npos) << refused;
}

// Reading commands never make an archive; an import makes the one it is told, and of folders only
// the default archive's own.
TEST(Program, NoArchiveIsMadeByAReadAndNoFolderButTheDefaultArchivesByAnImport) {
  const TempFolder folder;
  const std::string viewer = "cd '" + folder.Path() + "' && XDG_DATA_HOME='" + folder.Path() +
                             "/data' XDG_CONFIG_HOME='" + folder.Path() +
                             "/config' QT_QPA_PLATFORM=offscreen " + QUOLAR_VIEWER;
  const std::string missing = " --archive '" + folder.PathOf("not/there.sqlite") + "'";
  int status = -1;
  for (const std::string& reading : {" --passes" + missing, std::string(" --passes"),
                                     missing + " --chart-window BattVolt0 --screenshot shot.png",
                                     missing + " --layout none.json --screenshot shot.png",
                                     missing + " --passes-window --screenshot shot.png",
                                     missing + " --compare-passes 1,2 --screenshot shot.png"}) {
    const std::string output = Output(viewer + reading + " 2>&1", status);
    EXPECT_EQ(status >> 8, 1) << reading << ": " << output;
    EXPECT_NE(output.find("no archive at"), std::string::npos) << reading << ": " << output;
  }
  // Only the settings of the window runs were written.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
    EXPECT_NE(entry.path().string().find("/config"), std::string::npos) << entry.path();
  }

  // An import into a folder that does not exist is refused; into the default archive, its
  // folder is made.
  const std::string refused =
      Output(viewer + " --import '" + QUOLAR_SAMPLES + "'" + missing + " 2>&1", status);
  EXPECT_EQ(status >> 8, 1) << refused;
  EXPECT_NE(refused.find("does not exist"), std::string::npos) << refused;
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("not")));
  // A folder named that does not exist is an error, once the others are imported.
  const std::string partly =
      Output(viewer + " --import '" + QUOLAR_SAMPLES + "' '" + folder.PathOf("nowhere") + "' 2>&1",
             status);
  EXPECT_EQ(status >> 8, 1) << partly;
  EXPECT_NE(partly.find("\"frames_new\": 300"), std::string::npos) << partly;
  EXPECT_NE(partly.find(folder.PathOf("nowhere") + " does not exist"), std::string::npos) << partly;
  EXPECT_TRUE(std::filesystem::exists(folder.PathOf("data/quolar-viewer/archive.sqlite")));
  Output(viewer + " --import '" + folder.PathOf("nowhere") + "' 2>&1", status);
  EXPECT_EQ(status >> 8, 1);
}

TEST(Program, AnArchiveThatCannotBeOpenedIsReported) {
  const TempFolder folder;
  folder.Write("text.sqlite", "not a database, only text\n");
  int status = -1;
  const std::string output = Output(std::string(QUOLAR_VIEWER) + " --passes --archive '" +
                                        folder.PathOf("text.sqlite") + "' 2>&1",
                                    status);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("cannot open"), std::string::npos) << output;
}

namespace {

// The test command's PostgreSQL server (scripts/with-postgres.sh), in a schema of the test's own:
// the same rule as the archive's tests, a missing QUOLAR_TEST_POSTGRES fails and "off" skips.
class ServerSchema {
 public:
  ServerSchema() {
    const char* server = std::getenv("QUOLAR_TEST_POSTGRES");
    if (server == nullptr || *server == '\0') {
      problem = "QUOLAR_TEST_POSTGRES is not set: run the tests through scripts/with-postgres.sh";
      return;
    }
    if (std::string_view(server) == "off") return;
    admin_ = archive::OpenPostgresDatabase(server);
    name_ = "program" + std::to_string(getpid());
    admin_->Execute("CREATE SCHEMA " + name_);
    connection = std::string(server) + " options='-csearch_path=" + name_ + "'";
  }
  ~ServerSchema() {
    if (admin_) admin_->Execute("DROP SCHEMA " + name_ + " CASCADE");
  }
  std::string problem;     // the server is missing when it should be there
  std::string connection;  // empty: left out on purpose

 private:
  std::unique_ptr<archive::Database> admin_;
  std::string name_;
};

TEST(Program, ImportAndPassesPrintTheSameOnAServerAsOnAFile) {
  const ServerSchema schema;
  ASSERT_TRUE(schema.problem.empty()) << schema.problem;
  if (schema.connection.empty()) GTEST_SKIP() << "QUOLAR_TEST_POSTGRES=off";
  const TempFolder folder;
  const std::string viewer = std::string(QUOLAR_VIEWER);
  const std::string file = " --archive '" + folder.PathOf("archive.sqlite") + "'";
  const std::string server = " --archive \"" + schema.connection + "\"";
  for (const std::string& arguments :
       {" --import '" + std::string(QUOLAR_SAMPLES) + "'", std::string(" --passes"),
        std::string(" --passes --pass-gap 20")}) {
    int fileStatus = -1;
    int serverStatus = -1;
    const std::string onFile = Output(viewer + arguments + file + " 2>/dev/null", fileStatus);
    const std::string onServer = Output(viewer + arguments + server + " 2>/dev/null", serverStatus);
    EXPECT_EQ(fileStatus, 0);
    EXPECT_EQ(serverStatus, 0);
    EXPECT_FALSE(onFile.empty());
    EXPECT_EQ(onServer, onFile) << arguments;
  }
}

TEST(Program, AConnectionWithAPasswordIsRefusedWithoutShowingIt) {
  const TempFolder folder;
  for (const char* connection : {"postgresql://station:s3cr3t@db.example.org/quolar",
                                 "POSTGRESQL://station:s3cr3t@db.example.org/quolar",
                                 "host=db.example.org dbname='quolar password=s3cr3t'"}) {
    for (const char* command : {" --passes", " --import ."}) {
      int status = -1;
      const std::string output = Output("cd '" + folder.Path() + "' && " + QUOLAR_VIEWER + command +
                                            " --archive \"" + connection + "\" 2>&1",
                                        status);
      EXPECT_NE(status, 0);
      EXPECT_NE(output.find("~/.pgpass"), std::string::npos) << output;
      EXPECT_EQ(output.find("s3cr3t"), std::string::npos) << output;
    }
  }
  // Nothing was made in the working folder, not even as a file named like the connection.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

}  // namespace

namespace {

struct StatsCase {
  std::string from;  // empty: no --from
  std::string to;
};

// The figures --stats prints, from --dump-json's records whose times lie in the range.
QJsonObject ExpectedStats(const QJsonArray& records, const char* name, int index, double factor,
                          double from, double to) {
  telemetry::ExactStatistics sums;
  for (const QJsonValue& record : records) {
    const std::optional<double> time =
        telemetry::ParseUtcTime(record["time_label"].toString().toStdString());
    const QJsonValue value =
        record["fields"].isArray() ? record["fields"][index] : record["values"][index];
    const double number = value.isString() ? telemetry::NumericValue(value.toString().toStdString())
                                           : value.toDouble();
    if (time && *time >= from && *time <= to) sums.Add(*time, factor * number);
  }
  const telemetry::StatisticsFigures f = sums.Figures();
  return {{"field", name},
          {"count", static_cast<qint64>(f.count)},
          {"minimum", f.minimum},
          {"maximum", f.maximum},
          {"mean", f.mean},
          {"first_time", QString::fromStdString(telemetry::IsoUtcTime(f.firstTime))},
          {"last_time", QString::fromStdString(telemetry::IsoUtcTime(f.lastTime))}};
}

}  // namespace

TEST(Program, StatsOverTheLogsAndOverTheArchiveEqualTheRecordsOfTheRange) {
  const TempFolder folder;
  const std::string viewer = std::string(QUOLAR_VIEWER);
  const std::string archive = folder.PathOf("a.sqlite");
  const std::string channels =
      folder.Write("channels.ini", "[Double]\nunit = mV\nexpr = 2 * BattVolt0\n");
  int status = -1;
  // The team's channel, kept by the archive from the import on.
  const std::string imported = Output(viewer + " --import '" + QUOLAR_SAMPLES + "' --archive '" +
                                          archive + "' --channels '" + channels + "' 2>&1",
                                      status);
  ASSERT_EQ(status, 0) << imported;
  EXPECT_NE(imported.find("channel Double: kept by the archive"), std::string::npos) << imported;
  ASSERT_EQ(archive::Archive::Open(archive)->Channels().size(), 1u);
  const QJsonObject dump =
      QJsonDocument::fromJson(
          QByteArray::fromStdString(Output(viewer + " --dump-json '" + kSampleLog + "'", status)))
          .object();
  const int volt = telemetry::FieldCatalogue::FindByName("BattVolt0")->element;
  const int temperature = telemetry::FieldCatalogue::FindByName("WOD:Battery Temp")->element - 1;
  for (const StatsCase& range :
       {StatsCase{"", ""}, StatsCase{"2017-03-02T12:10:00Z", "2017-03-02T12:40:00.5Z"},
        StatsCase{"2017-03-02T12:10:10Z", "2017-03-02T12:10:10Z"}}) {
    SCOPED_TRACE(range.from + " to " + range.to);
    const double from = range.from.empty() ? -INFINITY : *telemetry::ParseUtcTime(range.from);
    const double to = range.to.empty() ? INFINITY : *telemetry::ParseUtcTime(range.to);
    const std::string bounds = (range.from.empty() ? "" : " --from " + range.from) +
                               (range.to.empty() ? "" : " --to " + range.to);
    const QJsonObject expected[] = {
        ExpectedStats(dump["realtime"].toArray(), "BattVolt0", volt, 1, from, to),
        ExpectedStats(dump["wod"].toArray(), "WOD:Battery Temp", temperature, 1, from, to),
        ExpectedStats(dump["realtime"].toArray(), "Double", volt, 2, from, to)};
    const std::string sources[] = {" --channels '" + channels + "' '" + kSampleLog + "'",
                                   " --archive '" + archive + "'"};
    for (const std::string& source : sources) {
      const std::string printed = Output(
          viewer + " --stats 'BattVolt0,WOD:Battery Temp,Double'" + bounds + source + " 2>&1",
          status);
      ASSERT_EQ(status, 0) << printed;
      const QJsonArray stats = QJsonDocument::fromJson(QByteArray::fromStdString(printed)).array();
      ASSERT_EQ(stats.size(), 3) << printed;
      for (qsizetype i = 0; i < stats.size(); ++i) {
        QJsonObject object = stats[i].toObject();
        EXPECT_EQ(object.take("unit").toString(), i == 1 ? "" : "mV");
        EXPECT_EQ(object, expected[i]) << printed;
      }
    }
  }
  // Unknown names and empty ranges say so and print nothing.
  const struct {
    std::string arguments;
    const char* says;
  } refusals[] = {
      {"--stats 'BattVolt0,Nope' '" + kSampleLog + "'", "unknown field or channel Nope"},
      {"--stats BattVolt0 --from 2018-01-01T00:00:00Z --archive '" + archive + "'",
       "BattVolt0 has no record from 2018-01-01T00:00:00Z"},
      {"--stats BattVolt0 --from 2017-03-03T00:00:00Z --to 2017-03-02T00:00:00Z '" + kSampleLog +
           "'",
       "lies after --to"},
  };
  for (const auto& refusal : refusals) {
    const std::string output = Output(viewer + " " + refusal.arguments + " 2>&1", status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << refusal.arguments;
    EXPECT_EQ(output.find('['), std::string::npos) << output;
    EXPECT_NE(output.find(refusal.says), std::string::npos) << output;
  }
}
