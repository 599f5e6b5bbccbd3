/*
 * Answers --stats by splitting the requested names and checking that every one is known before any
 * figures are computed. Each name is then resolved either in an archive or in log files read into
 * a telemetry store with computed channels. For each name it gathers the count, minimum, maximum,
 * mean and first and last time of the records in [from, to], then prints them as a JSON array of
 * objects whose keys keep a fixed order. Over the archive, the archive itself computes the
 * figures. Over the logs, each record in range is added to an ExactStatistics. The exit status
 * defaults to 1, and only LogSetSeries can set it to 2.
 */
#include "StatsMode.h"

#include <QStringList>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "ChannelsJson.h"
#include "JsonDump.h"
#include "OrderedJson.h"
#include "archive/Archive.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"
#include "telemetry/ExactStatistics.h"
#include "telemetry/FieldValues.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogTypes.h"
#include "telemetry/RecordTimes.h"
#include "telemetry/TextOrder.h"
#include "telemetry/UtcTime.h"

namespace app {
namespace {

void Tell(const std::string& text) { std::fprintf(stderr, "quolar-viewer: %s\n", text.c_str()); }

// One output object: the name as the user gave it, its unit, and its figures.
struct Series {
  std::string name;
  std::string unit;
  telemetry::StatisticsFigures figures;
};

// Splits on commas and trims each piece. "A, ,B" gives "A", "" and "B", and an empty list string
// gives one empty name; AllKnown then refuses either empty name.
std::vector<std::string> Names(const QString& list) {
  std::vector<std::string> names;
  for (const QString& name : list.split(',')) names.push_back(name.trimmed().toStdString());
  return names;
}

// Unknown (or empty) names, told in one message; true when there is none.
bool AllKnown(const std::vector<std::string>& names,
              const std::function<bool(const std::string&)>& known) {
  std::string unknown;
  int count = 0;
  for (const std::string& name : names) {
    if (known(name)) continue;
    // The separator goes before every name but the first, so "X" and "Y" unknown read "X, Y".
    unknown += (count++ > 0 ? ", " : "") + (name.empty() ? std::string("(an empty name)") : name);
  }
  if (count == 0) return true;
  Tell((count == 1 ? "unknown field or channel " : "unknown fields or channels ") + unknown +
       " (fields as the Fields list names them: PanelVoltX, WOD:Battery Temp)");
  return false;
}

// A read or open failure is told and gives nullopt, so RunStats returns its default status of 1.
std::optional<std::vector<Series>> ArchiveSeries(const StatsRequest& request,
                                                 const std::vector<std::string>& names) {
  try {
    const std::unique_ptr<archive::Archive> archive =
        archive::Archive::Open(request.archiveTarget.toStdString());
    std::vector<Series> series;
    // All names are checked before any statistics are asked for, so a single unknown name costs no
    // archive work.
    if (!AllKnown(names,
                  [&](const std::string& name) { return archive->Describe(name).has_value(); })) {
      return std::nullopt;
    }
    for (const std::string& name : names) {
      series.push_back({name, archive->Describe(name)->unit,
                        archive->Statistics(name, request.from, request.to)});
    }
    return series;
  } catch (const archive::DatabaseError& error) {
    Tell(error.what());
    return std::nullopt;
  }
}

// A field as the charts read it (an empty real-time column is 0), a channel as computed.
struct LogSeries {
  // Exactly one of field and channel is set by FindLogSeries. The log member chooses whose record
  // times the series is measured against.
  const telemetry::FieldEntry* field = nullptr;
  std::optional<size_t> channel;
  telemetry::LogKind log = telemetry::LogKind::Realtime;
  std::string unit;
};

std::optional<LogSeries> FindLogSeries(const std::string& name, const channels::ChannelSet& set) {
  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::FindByName(name);
  // A field counts only when it is charted and has an element. Otherwise the name falls through to
  // the channels, and a field with the same name as a channel wins over it.
  if (field != nullptr && field->charted && field->element >= 0) {
    return LogSeries{field, std::nullopt, field->log, std::string(field->unit)};
  }
  if (const std::optional<size_t> channel = set.Find(name)) {
    const channels::Channel& defined = set.Channels()[*channel];
    return LogSeries{nullptr, channel, defined.log, defined.definition.unit};
  }
  return std::nullopt;
}

std::optional<std::vector<Series>> LogSetSeries(const StatsRequest& request,
                                                const std::vector<std::string>& names,
                                                int& status) {
  const std::optional<channels::ChannelSet> set = ReadHeadlessChannels(request.channelsPath);
  // Only an unreadable channels file gives status 2; every other failure here keeps 1.
  if (!set) {
    status = 2;
    return std::nullopt;
  }
  if (!AllKnown(names,
                [&](const std::string& name) { return FindLogSeries(name, *set).has_value(); })) {
    return std::nullopt;
  }
  auto store = std::make_unique<telemetry::TelemetryStore>(request.capacity);
  MessageCollector collector;
  store->State().ResetCounts();
  // The request's list is copied so that the sort leaves it untouched.
  std::vector<std::string> logs = request.realtimeLogs;
  telemetry::SortAsFileList(logs);
  telemetry::ReadLogSet(logs, *store, collector);
  // Messages from reading are told on standard error but do not stop the run.
  for (const QJsonValue& message : collector.messages) Tell(message.toString().toStdString());

  const channels::StoreInputs inputs(*store);
  channels::ChannelValues computed(*set);
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    // Channels are computed over slots 1 to the stored count of each log kind. Slots are 1-based,
    // which matches slot = i + 1 below.
    computed.Update(inputs, type.kind, 1, store->StoredCount(type.kind));
  }
  std::vector<Series> series;
  for (const std::string& name : names) {
    const LogSeries found = *FindLogSeries(name, *set);
    // Index i of these times matches store slot i + 1 and index i of a computed channel.
    const std::vector<double> times = telemetry::RecordTimes(*store, found.log);
    telemetry::ExactStatistics sums;
    for (size_t i = 0; i < times.size(); ++i) {
      // Written as a negated test, so a NaN time is skipped as well. Infinite bounds leave that
      // side of the range open.
      if (!(times[i] >= request.from && times[i] <= request.to)) continue;
      const int slot = static_cast<int>(i) + 1;
      sums.Add(times[i], found.field != nullptr ? telemetry::FieldValue(*store, *found.field, slot)
                                                : computed.Of(*found.channel)[i]);
    }
    series.push_back({name, found.unit, sums.Figures()});
  }
  return series;
}

std::string TimeText(double seconds) {
  return std::isfinite(seconds) ? telemetry::IsoUtcTime(seconds) : std::string();
}

// Only NaN becomes null; any other time is written as ISO text.
QByteArray TimeJson(double seconds) {
  return std::isnan(seconds) ? QByteArray("null") : JsonText(telemetry::IsoUtcTime(seconds));
}

}  // namespace

int RunStats(const StatsRequest& request) {
  // A bound that is not finite shows as an empty time in this message.
  if (request.from > request.to) {
    Tell("--from " + TimeText(request.from) + " lies after --to " + TimeText(request.to));
    return 1;
  }
  const std::vector<std::string> names = Names(request.names);
  int status = 1;
  // An empty archive target selects the logs.
  const std::optional<std::vector<Series>> series = request.archiveTarget.isEmpty()
                                                        ? LogSetSeries(request, names, status)
                                                        : ArchiveSeries(request, names);
  if (!series) return status;
  bool empty = false;
  // Every name without records is told before returning, not only the first one.
  for (const Series& s : *series) {
    if (s.figures.count > 0) continue;
    empty = true;
    std::string range;
    if (std::isfinite(request.from)) range += " from " + TimeText(request.from);
    if (std::isfinite(request.to)) range += " to " + TimeText(request.to);
    Tell(s.name + " has no record" + range);
  }
  if (empty) return 1;
  QByteArray json = "[";
  for (const Series& s : *series) {
    // The first object follows "\n " and each later one ",\n ", giving one object per line: "[\n
    // {…},\n {…}\n]\n".
    json += json.size() > 1 ? ",\n " : "\n ";
    json += JsonObject({{"field", JsonText(s.name)},
                        {"unit", JsonText(s.unit)},
                        {"count", JsonNumber(s.figures.count)},
                        {"minimum", JsonNumber(s.figures.minimum)},
                        {"maximum", JsonNumber(s.figures.maximum)},
                        {"mean", JsonNumber(s.figures.mean)},
                        {"first_time", TimeJson(s.figures.firstTime)},
                        {"last_time", TimeJson(s.figures.lastTime)}});
  }
  json += "\n]\n";
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
  // A failed flush turns the exit code into 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace app
