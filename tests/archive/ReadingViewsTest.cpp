// The views other tools read, read through each database's own client and checked against the
// viewer's own read of the same logs, field by field.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "LogLines.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/FieldValues.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogTypes.h"

namespace {

using telemetry::FieldEntry;
using telemetry::LogKind;

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

constexpr char kUnit = '\x1f';    // between values
constexpr char kRecord = '\x1e';  // after each row

// Rows as the clients print them: the SQLite program ends each with kRecord, psql puts it between
// rows and a line end after the last.
std::vector<std::vector<std::string>> Rows(std::string output) {
  if (!output.empty() && output.back() == '\n') output.pop_back();
  if (!output.empty() && output.back() != kRecord) output += kRecord;
  std::vector<std::vector<std::string>> rows;
  size_t begin = 0;
  for (size_t end = output.find(kRecord); end != std::string::npos;
       begin = end + 1, end = output.find(kRecord, begin)) {
    const std::string row = output.substr(begin, end - begin);
    std::vector<std::string> values;
    size_t from = 0;
    for (size_t to = row.find(kUnit);; from = to + 1, to = row.find(kUnit, from)) {
      values.push_back(row.substr(from, to == std::string::npos ? std::string::npos : to - from));
      if (to == std::string::npos) break;
    }
    rows.push_back(std::move(values));
  }
  return rows;
}

std::vector<const FieldEntry*> FieldsOf(LogKind log) {
  std::vector<const FieldEntry*> fields;
  for (const FieldEntry& field : telemetry::FieldCatalogue::Entries()) {
    if (field.log == log && !(log == LogKind::Realtime && field.element < 0)) {
      fields.push_back(&field);
    }
  }
  return fields;
}

// What the viewer shows of a field: a text as it stands, a number as a number.
struct Shown {
  bool text;
  std::string value;
  double number;
};

void ExpectSame(const Shown& expected, const std::string& got, const std::string& where) {
  if (expected.text) {
    EXPECT_EQ(got, expected.value) << where;
    return;
  }
  ASSERT_FALSE(got.empty()) << where << ": no number";
  const double value = std::stod(got);
  // The SQLite program prints 15 significant digits, psql as many as the double needs.
  EXPECT_NEAR(value, expected.number, std::abs(expected.number) * 1e-14) << where;
}

class ReadingViews : public ArchiveTest {
 protected:
  // The rows of a query, as the database's own client prints them.
  std::vector<std::vector<std::string>> Query(const std::string& sql) {
    const std::string separators =
        " -F " + ShellQuoted(std::string(1, kUnit)) + " -R " + ShellQuoted(std::string(1, kRecord));
    const std::string command = backend == Backend::Sqlite
                                    ? "sqlite3 -batch -noheader -separator " +
                                          ShellQuoted(std::string(1, kUnit)) + " -newline " +
                                          ShellQuoted(std::string(1, kRecord)) + " " +
                                          ShellQuoted(Target()) + " " + ShellQuoted(sql)
                                    : "psql -X -q -A -t -v ON_ERROR_STOP=1" + separators + " -c " +
                                          ShellQuoted(sql) + " " + ShellQuoted(Target());
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << output;
    return Rows(output);
  }

  static std::string Columns(const std::vector<const FieldEntry*>& fields) {
    std::string columns = "time";
    for (const FieldEntry* field : fields) columns += ", \"" + std::string(field->caption) + "\"";
    return columns;
  }
};

TEST_P(ReadingViews, EveryFieldOfEveryRecordIsWhatTheViewerShows) {
  // The sample pass from one station; its first frame heard by a second station too, whose log
  // also holds frames with texts a column may hold: quotes and a backslash (in the payload), a
  // tab, letters after a number, blanks, nothing.
  const std::string samples = QUOLAR_SAMPLES;
  std::filesystem::create_directories(folder.PathOf("east"));
  for (const char* name : {"pass_rt.log", "pass_wo.log", "pass_hr.log"}) {
    std::filesystem::copy_file(samples + "/" + name, folder.PathOf("east/" + std::string(name)));
  }
  std::string firstSampleLine;
  {
    std::FILE* file = std::fopen((samples + "/pass_rt.log").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char line[8192];
    while (std::fgets(line, sizeof line, file) != nullptr) {
      if (std::string_view(line).find(",QUOLAR-1,") != std::string_view::npos) {
        firstSampleLine = line;
        break;
      }
    }
    std::fclose(file);
  }
  ASSERT_FALSE(firstSampleLine.empty());
  const std::string hostile =
      std::string(kHeaderLine) + "\r\n" + firstSampleLine +
      CrLfLines({
          MarkerLine({{2, "2017-03-03 13:00:00"},
                      {5, "12abc"},
                      {6, ""},
                      {7, "1\t5"},
                      {8, "-.5e2"},
                      {68, "say \"hi\" \\ then"}}),
          MarkerLine({{2, "2017-03-03 13:00:10"}, {5, "x"}, {10, "  42 "}, {68, "CD"}}),
      });
  WriteIn(folder, "west", "more_rt.log", hostile);
  auto archive = Open();
  Import(*archive, {folder.PathOf("east"), folder.PathOf("west")});

  // The viewer's own read of each log.
  telemetry::TelemetryStore pass;
  telemetry::TelemetryStore more;
  telemetry::LoadListener quiet;
  telemetry::ReadLogSet({folder.PathOf("east/pass_rt.log"), folder.PathOf("east/pass_wo.log"),
                         folder.PathOf("east/pass_hr.log")},
                        pass, quiet);
  telemetry::ReadLogSet({folder.PathOf("west/more_rt.log")}, more, quiet);
  ASSERT_EQ(pass.Count(LogKind::Realtime), 300);
  ASSERT_EQ(more.Count(LogKind::Realtime), 3);

  const auto shown = [](const telemetry::TelemetryStore& store, const FieldEntry& field, int slot) {
    if (field.text || field.element < 0) {  // the WOD time label has no value
      const std::string text = field.log == LogKind::Realtime
                                   ? std::string(store.Realtime(slot).Field(field.element))
                                   : store.TimeLabel(field.log, slot);
      return Shown{true, text, 0};
    }
    return Shown{false, "", telemetry::FieldValue(store, field, slot)};
  };

  // Frames by time: the pass, then the second station's two frames of its own.
  const std::vector<const FieldEntry*> frameFields = FieldsOf(LogKind::Realtime);
  const auto frames =
      Query("SELECT stations, " + Columns(frameFields) + " FROM realtime_frames ORDER BY time");
  ASSERT_EQ(frames.size(), 302u);
  for (size_t row = 0; row < frames.size(); ++row) {
    const bool fromPass = row < 300;
    const telemetry::TelemetryStore& store = fromPass ? pass : more;
    const int slot = fromPass ? static_cast<int>(row) + 1 : static_cast<int>(row) - 298;
    ASSERT_EQ(frames[row].size(), frameFields.size() + 2);
    EXPECT_EQ(frames[row][0], row == 0 ? "east,west" : fromPass ? "east" : "west") << row;
    const std::string label = store.TimeLabel(LogKind::Realtime, slot);
    EXPECT_EQ(frames[row][1].substr(0, 19).replace(10, 1, " "), label.substr(0, 19)) << row;
    for (size_t f = 0; f < frameFields.size(); ++f) {
      ExpectSame(shown(store, *frameFields[f], slot), frames[row][f + 2],
                 "frame " + std::to_string(row) + " " + std::string(frameFields[f]->caption));
    }
  }

  for (const auto& [log, view] :
       {std::pair{LogKind::Wod, "wod_entries"}, std::pair{LogKind::Hrd, "hrd_entries"}}) {
    const std::vector<const FieldEntry*> fields = FieldsOf(log);
    const auto entries = Query("SELECT " + Columns(fields) + " FROM " + view + " ORDER BY time");
    ASSERT_EQ(entries.size(), static_cast<size_t>(pass.Count(log))) << view;
    for (size_t row = 0; row < entries.size(); ++row) {
      ASSERT_EQ(entries[row].size(), fields.size() + 1);
      for (size_t f = 0; f < fields.size(); ++f) {
        ExpectSame(
            shown(pass, *fields[f], static_cast<int>(row) + 1), entries[row][f + 1],
            std::string(view) + " " + std::to_string(row) + " " + std::string(fields[f]->caption));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadingViews, kBackends,
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
