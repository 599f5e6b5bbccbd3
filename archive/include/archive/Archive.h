#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/Database.h"
#include "archive/Import.h"
#include "archive/Passes.h"
#include "channels/ChannelDefinition.h"
#include "telemetry/ExactStatistics.h"
#include "telemetry/LogKind.h"

namespace archive {

// One bucket of a series: its records' minimum, maximum, mean and count.
struct Bucket {
  double start = 0;  // seconds since 1970 UTC
  double seconds = 0;
  int64_t count = 0;
  double minimum = 0;
  double maximum = 0;
  double mean = 0;
};

// What a series of the archive is: a field it keeps or one of its computed channels.
struct SeriesDescription {
  telemetry::LogKind log = telemetry::LogKind::Realtime;
  std::string unit;
  bool channel = false;
};

// One record of a series.
struct Sample {
  double time = 0;
  double value = 0;
};

// A WOD or HRD entry: its time label and values[1..N] (values[0] unused), as a log set holds it.
struct ArchivedEntry {
  std::string timeLabel;
  std::vector<double> values;
};

// A computed channel the archive keeps for everyone who uses it.
struct ArchiveChannel {
  channels::ChannelDefinition definition;
  telemetry::LogKind log = telemetry::LogKind::Realtime;
  bool derived = false;  // its reduced data covers every record (see DeriveChannels)
};

// How far a derivation of channels' reduced data has come: the share done, 0 to 1.
using ChannelProgress = std::function<void(double done)>;

// How much the archive holds.
struct ArchiveTotals {
  int64_t frames = 0;
  int64_t sightings = 0;
  int64_t wodEntries = 0;
  int64_t hrdEntries = 0;
  int64_t files = 0;
};

// What opening does where a SQLite file is missing: reading never makes an archive.
enum class IfMissing { Refuse, Make };

// An archive of passes: every frame once with the stations that heard it and the files it came
// from, the WOD and HRD entries once, the pass segments and the reduced data. Opening brings the
// schema up to date; one Archive is used from one thread.
class Archive {
 public:
  explicit Archive(std::unique_ptr<Database> database);
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // The archive at a target as --archive names it: a PostgreSQL connection text or the path of
  // a SQLite file (see archive/Connection.h). A missing file is made only when asked to (in a
  // folder that exists; two programs making it at once make it once); a server's database gets
  // its tables on first use. A database that is no archive of this program (foreign, of a newer
  // program, or a file that holds nothing) is refused without a byte changed; an archive this
  // user may not write is read read-only. Throws DatabaseError with a message fit to show.
  static std::unique_ptr<Archive> Open(const std::string& target,
                                       IfMissing missing = IfMissing::Refuse);
  static std::unique_ptr<Archive> OpenSqlite(const std::string& path,
                                             IfMissing missing = IfMissing::Refuse);

  // Whether imports are possible through this connection: false for a file that may only be
  // read, a read-only server session, or a role without the right to add frames.
  bool MayImport();

  // Imports every real-time log under the folders with its WOD and HRD siblings. Files already
  // imported are read from where their last import stopped. Refused (DatabaseError) where
  // MayImport() is false.
  ImportSummary Import(const std::vector<std::string>& folders, const ImportOptions& options,
                       ImportListener& listener);
  // The same for the given real-time logs.
  ImportSummary ImportLogs(const std::vector<std::string>& realtimeLogs,
                           const ImportOptions& options, ImportListener& listener);

  std::vector<Pass> Passes(double passGap = kDefaultPassGap);

  // The earliest and latest time of a log's records; nothing while it has none.
  std::optional<std::pair<double, double>> Span(telemetry::LogKind log);

  // The archive's computed channels, in the order they were added (those this program can
  // compute: a channel reading a field the catalogue no longer charts is left out).
  std::vector<ArchiveChannel> Channels();
  // Adds a channel for everyone who uses the archive, then derives its reduced data over the
  // records stored (DeriveChannels). Returns the faults that keep the definition out (as
  // channels::ChannelSet::Check finds them among the archive's channels); nothing is added then.
  std::vector<channels::ChannelFault> AddChannel(const channels::ChannelDefinition& definition,
                                                 const ChannelProgress& progress = {},
                                                 const std::atomic<bool>* stop = nullptr);
  // Derives the reduced data of every channel not derived yet, a day of records at a time, each
  // day kept as it is done: stopped (stop set), it goes on from there the next time. Imports keep
  // what is derived up to date. A channel's buckets exist where it is derived; its records and
  // statistics are whole at any time. True when every channel is derived.
  bool DeriveChannels(const ChannelProgress& progress = {},
                      const std::atomic<bool>* stop = nullptr);
  // Removes a channel and its reduced data; refused (DatabaseError) while another channel reads
  // it.
  void RemoveChannel(std::string_view name);

  // What a series name stands for; nothing for a name the archive keeps no series of.
  std::optional<SeriesDescription> Describe(std::string_view series);

  // A series over [from, to) at the finest bucket size that gives at most maxBuckets buckets
  // (the coarsest when none does), the bucket that holds from included. Buckets without records
  // are absent. Empty for an unknown series name. A series is a field the archive keeps or one of
  // its channels.
  std::vector<Bucket> Buckets(std::string_view series, double from, double to, int maxBuckets);
  // The records of a series in [from, to], in time order.
  std::vector<Sample> Records(std::string_view series, double from, double to);
  // A series' statistics over the records whose times lie in [from, to], exactly as those records
  // give them: whole buckets add their stored exact sums, the edges their records. Nothing
  // (count 0) for an unknown series name.
  telemetry::StatisticsFigures Statistics(std::string_view series, double from, double to);

  // What opening a pass as a log set needs: the frames' lines in time order, and the entries of
  // a WOD or HRD log whose times lie in [from, to].
  std::vector<std::string> FrameLines(double from, double to);
  std::vector<ArchivedEntry> Entries(telemetry::LogKind log, double from, double to);

  ArchiveTotals Totals();
  // Whether the archive may have changed since the last call (true for the first): cheap, for a
  // follower's look twice a second.
  bool ChangedElsewhere();
  Database& Db() { return *database_; }

 private:
  std::unique_ptr<Database> database_;
};

}  // namespace archive
