// --dump-json and --follow's last line are written as a stream; scripts rely on their bytes, which
// must stay those of a QJsonDocument of the whole set.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "JsonDump.h"
#include "LogLines.h"
#include "telemetry/CodePage.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogTypes.h"

using telemetry::TelemetryStore;

namespace {

// The whole set as one QJsonObject, built the way the program built it before it streamed.
QString Text(std::string_view bytes) {
  return QString::fromStdString(telemetry::DecodeCodePage(telemetry::CodePage::Windows1252, bytes));
}

QJsonArray Orbit(const TelemetryStore& store, telemetry::LogKind log) {
  QJsonArray records;
  for (int slot = 1; slot <= store.StoredCount(log); ++slot) {
    const telemetry::EntryRecord record = store.Entry(log, slot);
    QJsonArray values;
    for (size_t k = 1; k < record.Values.size(); ++k) values.append(record.Values[k]);
    records.append(QJsonObject{{"time_label", Text(record.TimeLabel)}, {"values", values}});
  }
  return records;
}

QJsonObject WholeSet(const TelemetryStore& store, const QJsonArray& messages) {
  QJsonArray realtime;
  for (int slot = 1; slot <= store.StoredCount(telemetry::LogKind::Realtime); ++slot) {
    realtime.append(app::RealtimeRecordJson(store.Realtime(slot)));
  }
  QJsonArray fitter;
  for (int frame = telemetry::kFirstFitterFrame; frame <= telemetry::kLastFitterFrame; ++frame) {
    fitter.append(app::FitterSlotJson(store.State().Fitter, frame));
  }
  QJsonArray diagnostics;
  for (const std::string& line : store.State().Fitter.Diagnostics()) diagnostics.append(Text(line));
  const auto orbitReport = [](const telemetry::LogReport& report) {
    return QJsonObject{{"short_entries", report.shortLines},
                       {"beyond_capacity", report.beyondCapacity}};
  };
  const telemetry::LogReport& rt = store.State().Report(telemetry::LogKind::Realtime);
  return {
      {"realtime_count", store.State().Count(telemetry::LogKind::Realtime)},
      {"wod_count", store.State().Count(telemetry::LogKind::Wod)},
      {"hrd_count", store.State().Count(telemetry::LogKind::Hrd)},
      {"realtime", realtime},
      {"wod", Orbit(store, telemetry::LogKind::Wod)},
      {"hrd", Orbit(store, telemetry::LogKind::Hrd)},
      {"fitter_messages", fitter},
      {"diagnostics", diagnostics},
      {"current_log_path", QString::fromStdString(store.State().CurrentLogPath)},
      {"messages", messages},
      {"report", QJsonObject{{"realtime", QJsonObject{{"skipped_lines", rt.skippedLines},
                                                      {"short_lines", rt.shortLines},
                                                      {"beyond_capacity", rt.beyondCapacity},
                                                      {"bad_hex_pairs", rt.badHexPairs}}},
                             {"wod", orbitReport(store.State().Report(telemetry::LogKind::Wod))},
                             {"hrd", orbitReport(store.State().Report(telemetry::LogKind::Hrd))}}},
  };
}

QByteArray Streamed(const TelemetryStore& store, const QJsonArray& messages,
                    QJsonDocument::JsonFormat format, const QJsonArray& channels) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(app::WriteLogSetJson(store, messages, buffer, format, channels));
  return buffer.data();
}

std::unique_ptr<TelemetryStore> Read(const std::string& log, QJsonArray& messages) {
  auto store = std::make_unique<TelemetryStore>();
  app::MessageCollector collector;
  store->State().ResetCounts();
  telemetry::ReadLogSet({log}, *store, collector);
  messages = collector.messages;
  return store;
}

// Texts with every kind of byte JSON escapes or a code page changes, and numbers that Qt writes
// in its own ways (exponents, signs, the shortest digits).
std::unique_ptr<TelemetryStore> Awkward(QJsonArray& messages) {
  auto store = std::make_unique<TelemetryStore>();
  const std::string texts[] = {"\"quoted\"",   "back\\slash",
                               "tab\there",    std::string("nul\0x", 5),
                               "\x01\x1f\x7f", "caf\xe9 \x80 \x81 \xff",
                               "/slash/",      ""};
  int slot = 0;
  for (const std::string& text : texts) {
    store->WritableRealtime(++slot).Assign(MarkerLine({{2, text}, {5, text}, {68, text}}));
    store->State().Fitter.AddDiagnostic("17 " + text);
  }
  store->WritableRealtime(++slot).Assign("short,line");
  store->State().Count(telemetry::LogKind::Realtime) = slot;
  const double numbers[] = {0,
                            -0.0,
                            1,
                            -2.5,
                            100,
                            7600,
                            65535,
                            1e5,
                            1e6,
                            1.2e6,
                            1234567,
                            1e15,
                            1e16,
                            1e20,
                            -1e21,
                            0.1,
                            1.0 / 3,
                            1e-4,
                            1.5e-5,
                            1e-7,
                            5e-324,
                            1.7976931348623157e308,
                            123456789012345678.0,
                            0.000123456,
                            9007199254740992.0,
                            9007199254740994.0,
                            -9007199254740994.0,
                            1e300,
                            1e-300,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int r = 1; r <= 500; ++r) {
    store->WritableLabel(telemetry::LogKind::Wod, r) =
        texts[static_cast<size_t>(r) % std::size(texts)];
    store->WritableLabel(telemetry::LogKind::Hrd, r) = "2017-03-02 12:00:" + std::to_string(r % 60);
    const int wodValues = telemetry::TypeOf(telemetry::LogKind::Wod).valueCount;
    for (int k = 1; k <= wodValues; ++k) {
      const auto pick = static_cast<size_t>((r - 1) * wodValues + k - 1);
      const double any = mantissa(random) * std::pow(10.0, exponent(random));
      char text[32];  // as a log writes them: a few digits
      std::snprintf(text, sizeof text, "%.*g", 1 + k % 6, any);
      store->WritableValues(telemetry::LogKind::Wod, r)[k] = pick < std::size(numbers)
                                                                 ? numbers[pick]
                                                             : k % 2 == 0 ? any
                                                                          : std::atof(text);
    }
    for (int k = 1; k <= telemetry::TypeOf(telemetry::LogKind::Hrd).valueCount; ++k) {
      store->WritableValues(telemetry::LogKind::Hrd, r)[k] =
          std::round(mantissa(random) * std::pow(10.0, r % 18));
    }
  }
  store->State().Count(telemetry::LogKind::Wod) = 500;
  store->State().Count(telemetry::LogKind::Hrd) =
      600;  // beyond what is stored: counted, not written
  store->State().Fitter.Slot(18) = {"\u0645\u0631\u062d\u0628\u0627 \"\\",
                                    telemetry::FitterCharset::Arabic,
                                    telemetry::ReadingDirection::RightToLeft, true};
  store->State().CurrentLogPath = "/tmp/d\xc3\xa9j\xc3\xa0 \"vu\"/pass_hr.log";
  store->State().Report(telemetry::LogKind::Realtime).shortLines = 1;
  messages = {"no \"telemetry\"\n", QString()};
  return store;
}

}  // namespace

TEST(JsonDump, TheStreamHasTheBytesOfAQJsonDocumentOfTheWholeSet) {
  QJsonArray sampleMessages, missingMessages, awkwardMessages;
  const auto sample = Read(std::string(QUOLAR_SAMPLES) + "/pass_rt.log", sampleMessages);
  const auto missing = Read("/nonexistent/none_rt.log", missingMessages);
  const auto awkward = Awkward(awkwardMessages);
  const QJsonArray channels{QJsonObject{{"name", "P\u00e9 \"x\""},
                                        {"unit", "mW"},
                                        {"log", "realtime"},
                                        {"count", 2},
                                        {"minimum", -1.5e-300},
                                        {"maximum", 0.1},
                                        {"last", QJsonValue()}},
                            QJsonObject{{"name", "Hot"},
                                        {"unit", ""},
                                        {"log", "wod"},
                                        {"count", 0},
                                        {"minimum", QJsonValue()},
                                        {"maximum", QJsonValue()},
                                        {"last", 1}}};
  const struct {
    const char* name;
    const TelemetryStore& store;
    const QJsonArray& messages;
    QJsonArray channels;  // none: no "channels" member
  } sets[] = {{"the sample set", *sample, sampleMessages, {}},
              {"a missing log", *missing, missingMessages, {}},
              {"awkward texts and numbers", *awkward, awkwardMessages, {}},
              {"the sample set with channels", *sample, sampleMessages, channels}};
  ASSERT_EQ(sample->State().Count(telemetry::LogKind::Realtime), 300);
  ASSERT_FALSE(missingMessages.isEmpty());
  for (const auto& set : sets) {
    QJsonObject whole = WholeSet(set.store, set.messages);
    if (!set.channels.isEmpty()) whole.insert("channels", set.channels);
    for (const auto format : {QJsonDocument::Indented, QJsonDocument::Compact}) {
      const QByteArray expected = QJsonDocument(whole).toJson(format);
      const QByteArray streamed = Streamed(set.store, set.messages, format, set.channels);
      EXPECT_EQ(streamed.size(), expected.size()) << set.name << " " << format;
      EXPECT_TRUE(streamed == expected)
          << set.name << " " << format << ": first difference at "
          << std::mismatch(streamed.begin(), streamed.end(), expected.begin(), expected.end())
                     .first -
                 streamed.begin();
    }
  }
}

TEST(JsonDump, ADeviceThatRefusesToWriteFailsTheDump) {
  QJsonArray messages;
  const auto sample = Read(std::string(QUOLAR_SAMPLES) + "/pass_rt.log", messages);
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_FALSE(app::WriteLogSetJson(*sample, messages, readOnly, QJsonDocument::Indented));
}
