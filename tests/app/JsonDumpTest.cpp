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

using telemetry::TelemetryStore;

namespace {

// The whole set as one QJsonObject, built the way the program built it before it streamed.
QString Text(std::string_view bytes) {
  return QString::fromStdString(telemetry::DecodeCodePage(telemetry::CodePage::Windows1252, bytes));
}

template <typename Record>
QJsonArray Orbit(const TelemetryStore& store, int32_t count) {
  QJsonArray records;
  for (int slot = 1; slot <= store.StoredOf(count); ++slot) {
    const Record& record = store.Orbit<Record>(slot);
    QJsonArray values;
    for (int k = 1; k <= Record::kValueCount; ++k) values.append(record.Values[k]);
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
    fitter.append(app::FitterSlotJson(store.Fitter, frame));
  }
  QJsonArray diagnostics;
  for (const std::string& line : store.Fitter.Diagnostics()) diagnostics.append(Text(line));
  const auto orbitReport = [](const telemetry::OrbitReport& report) {
    return QJsonObject{{"short_entries", report.shortEntries},
                       {"beyond_capacity", report.beyondCapacity}};
  };
  const telemetry::RealtimeReport& rt = store.RealtimeLoadReport;
  return {
      {"realtime_count", store.RealtimeCount},
      {"wod_count", store.WodCount},
      {"hrd_count", store.HrdCount},
      {"realtime", realtime},
      {"wod", Orbit<telemetry::WodRecord>(store, store.WodCount)},
      {"hrd", Orbit<telemetry::HrdRecord>(store, store.HrdCount)},
      {"fitter_messages", fitter},
      {"diagnostics", diagnostics},
      {"current_log_path", QString::fromStdString(store.CurrentLogPath)},
      {"messages", messages},
      {"report", QJsonObject{{"realtime", QJsonObject{{"skipped_lines", rt.skippedLines},
                                                      {"short_lines", rt.shortLines},
                                                      {"beyond_capacity", rt.beyondCapacity},
                                                      {"bad_hex_pairs", rt.badHexPairs}}},
                             {"wod", orbitReport(store.WodLoadReport)},
                             {"hrd", orbitReport(store.HrdLoadReport)}}},
  };
}

QByteArray Streamed(const TelemetryStore& store, const QJsonArray& messages,
                    QJsonDocument::JsonFormat format) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(app::WriteLogSetJson(store, messages, buffer, format));
  return buffer.data();
}

std::unique_ptr<TelemetryStore> Read(const std::string& log, QJsonArray& messages) {
  auto store = std::make_unique<TelemetryStore>();
  app::MessageCollector collector;
  store->ResetCounts();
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
    store->Realtime(++slot).Assign(MarkerLine({{2, text}, {5, text}, {68, text}}));
    store->Fitter.AddDiagnostic("17 " + text);
  }
  store->Realtime(++slot).Assign("short,line");
  store->RealtimeCount = slot;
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
    store->Wod(r).TimeLabel = texts[static_cast<size_t>(r) % std::size(texts)];
    store->Hrd(r).TimeLabel = "2017-03-02 12:00:" + std::to_string(r % 60);
    for (int k = 1; k <= telemetry::kWodValueCount; ++k) {
      const auto pick = static_cast<size_t>((r - 1) * telemetry::kWodValueCount + k - 1);
      const double any = mantissa(random) * std::pow(10.0, exponent(random));
      char text[32];  // as a log writes them: a few digits
      std::snprintf(text, sizeof text, "%.*g", 1 + k % 6, any);
      store->Wod(r).Values[k] = pick < std::size(numbers) ? numbers[pick]
                                : k % 2 == 0              ? any
                                                          : std::atof(text);
    }
    for (int k = 1; k <= telemetry::kHrdValueCount; ++k) {
      store->Hrd(r).Values[k] = std::round(mantissa(random) * std::pow(10.0, r % 18));
    }
  }
  store->WodCount = 500;
  store->HrdCount = 600;  // beyond what is stored: counted, not written
  store->Fitter.Slot(18) = {"\u0645\u0631\u062d\u0628\u0627 \"\\", telemetry::FitterCharset::Arabic,
                            telemetry::ReadingDirection::RightToLeft, true};
  store->CurrentLogPath = "/tmp/d\xc3\xa9j\xc3\xa0 \"vu\"/pass_hr.log";
  store->RealtimeLoadReport.shortLines = 1;
  messages = {"no \"telemetry\"\n", QString()};
  return store;
}

}  // namespace

TEST(JsonDump, TheStreamHasTheBytesOfAQJsonDocumentOfTheWholeSet) {
  QJsonArray sampleMessages, missingMessages, awkwardMessages;
  const auto sample = Read(std::string(QUOLAR_SAMPLES) + "/pass_rt.log", sampleMessages);
  const auto missing = Read("/nonexistent/none_rt.log", missingMessages);
  const auto awkward = Awkward(awkwardMessages);
  const struct {
    const char* name;
    const TelemetryStore& store;
    const QJsonArray& messages;
  } sets[] = {{"the sample set", *sample, sampleMessages},
              {"a missing log", *missing, missingMessages},
              {"awkward texts and numbers", *awkward, awkwardMessages}};
  ASSERT_EQ(sample->RealtimeCount, 300);
  ASSERT_FALSE(missingMessages.isEmpty());
  for (const auto& set : sets) {
    const QJsonObject whole = WholeSet(set.store, set.messages);
    for (const auto format : {QJsonDocument::Indented, QJsonDocument::Compact}) {
      const QByteArray expected = QJsonDocument(whole).toJson(format);
      const QByteArray streamed = Streamed(set.store, set.messages, format);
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
