#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "channels/ChannelSet.h"
#include "channels/ChannelValues.h"
#include "config/Limits.h"
#include "document/DerivedRecords.h"
#include "document/DocumentChange.h"
#include "telemetry/LineReader.h"
#include "telemetry/RecordBatch.h"
#include "telemetry/TelemetryStore.h"

namespace document {

class FileWatch;
class ReadWorker;
struct ReadOutcome;
struct ReadPiece;

// Where the "no ... telemetry found" messages of a read go.
enum class MessageRoute { Box, StatusLine };

// The open log set: its store, its files, the reading of them and the options that belong to
// the data (limits, computed channels and their values). It is the store's only writer. Reads run
// on a worker thread; what they bring is applied here, on the window's thread, and every change is
// told to the views with its content (changed), so that each updates only what changed.
class LogDocument : public QObject {
  Q_OBJECT

 public:
  explicit LogDocument(QObject* parent = nullptr, int followMilliseconds = 2000);
  ~LogDocument() override;

  const telemetry::TelemetryStore& Store() const { return *store_; }
  // The real-time logs of the set, in the file list's order.
  const std::vector<std::string>& FileList() const { return fileList_; }
  // conf.ini's RECORDS; before any read.
  void SetCapacity(int32_t capacity);

  // A read of the whole set runs (Open, Reload, Follow Logs turned on).
  bool Reading() const { return reading_; }
  bool Following() const { return following_; }

  // Open Log File resets the counts before its dialog, whatever the dialog's outcome.
  void ResetCounts();
  // Reads a set (a new one, or the last one again keeping the user's place); the counts start
  // over. False while a read runs (one at a time), and ReadAgain while the set shown came from
  // elsewhere.
  bool Open(std::vector<std::string> fileList, MessageRoute route = MessageRoute::Box);
  bool ReadAgain(MessageRoute route = MessageRoute::Box);
  // Follow Logs: the set is read once more, holding back a line still being written; from then
  // on only what is appended is read, as it arrives.
  void SetFollowing(bool following);
  // Takes in what was appended (the watcher calls it; a last look takes unfinished lines too).
  void LookForAppended(telemetry::UnfinishedLine unfinished = telemetry::UnfinishedLine::HoldBack);
  // Ends the running read at its next line, leaving the records read so far.
  void Stop();
  // For scripts and tests: returns once no read or look runs (the event loop runs meanwhile).
  void WaitUntilRead();
  // A set read elsewhere (an archive, a test's tables) becomes the open set. elsewhere says what
  // it is when it comes from no files (a pass of the archive): Reload and Follow Logs then have
  // nothing to read.
  void ShowSet(telemetry::TelemetryStore store, std::vector<std::string> fileList,
               std::string elsewhere = {});
  // What the open set is when it was not read from log files; empty when it was.
  const std::string& Elsewhere() const { return elsewhere_; }
  // Records from another source than the set's files, written as a look at what was appended
  // writes them, and told to the views the same way.
  void Append(telemetry::RecordBatch batch);

  const config::Limits& Limits() const { return limits_; }
  void SetLimits(config::Limits limits);

  // What the document derives from its records, current whenever a change is told (see
  // DerivedRecords): each log's record times, the real-time records in eclipse and those with a
  // field or channel outside its limits.
  const LogTimes& TimesOf(telemetry::LogKind log) const { return derived_.Times(log); }
  const std::vector<char>& InEclipse() const { return derived_.Eclipse(); }
  const std::vector<char>& OutOfLimitFlags() const {
    return derived_.OutOfLimit(limits_, LimitedChannels());
  }
  // The real-time channels that have limits.
  std::vector<LimitedChannel> LimitedChannels() const;
  // Counts the reads of a whole set (and sets shown from elsewhere) that replaced the records:
  // what was drawn from the records keeps it, so rows of an earlier read are told apart.
  uint64_t ReadNumber() const { return readNumber_; }

  // The computed channels and the file they were read from (empty: none). Their values are
  // current for the stored slots whenever a change is told: all of them after a read of the
  // set, those from the first changed slot after an update.
  const channels::ChannelSet& Channels() const { return channels_; }
  const std::string& ChannelsPath() const { return channelsPath_; }
  // Slot s of the channel at [s - 1]; NaN where the record gives no value.
  std::span<const double> ChannelValuesOf(size_t channel) const {
    return channelValues_->Of(channel);
  }
  void SetChannels(channels::ChannelSet set, std::string path);
  // The file that holds the channels from now on (saved elsewhere when theirs cannot be written).
  void SetChannelsPath(std::string path) { channelsPath_ = std::move(path); }
  // Adds a channel after the others and computes its values; the faults when it is not sound.
  std::vector<channels::ChannelFault> AddChannel(channels::ChannelDefinition definition);

 signals:
  void changed(const document::DocumentChange& change);
  // A read of the whole set starts (keepPlace: Reload, Follow Logs) or ends.
  void readingChanged(bool reading, bool keepPlace);
  void followingChanged(bool following);
  void limitsChanged();
  // The set of channels was replaced or grew; their values are computed.
  void channelsChanged();
  void capacityChanged();
  // A read found no telemetry in a log: it goes on once the handlers have returned (a message
  // box has been closed).
  void telemetryMissing(telemetry::LogKind log, const QString& message, MessageRoute route);
  // No read or look runs any more.
  void idle();

 private:
  bool StartRead(MessageRoute route, bool keepPlace);
  // A change that names every log with its count as it is now.
  DocumentChange Unchanged() const;
  void Apply(const std::shared_ptr<ReadPiece>& piece, DocumentChange& change);
  void Received(const std::shared_ptr<ReadPiece>& piece);
  void Finished(const std::shared_ptr<ReadPiece>& piece, const ReadOutcome& outcome);
  void Missing(telemetry::LogKind log, const std::string& message);
  void Post(std::function<void()> call);
  // Brings the channels' values up to date with the change, then tells it.
  void Tell(const DocumentChange& change);
  void ComputeAllChannels();
  bool Busy() const { return reading_ || looking_; }

  std::unique_ptr<telemetry::TelemetryStore> store_;
  std::vector<std::string> fileList_;
  std::string elsewhere_;
  config::Limits limits_;
  channels::ChannelSet channels_;
  std::string channelsPath_;
  std::unique_ptr<channels::ChannelValues> channelValues_;  // over channels_
  mutable DerivedRecords derived_;                          // over *store_
  uint64_t readNumber_ = 0;
  std::atomic<bool> stop_{false};
  QThread thread_;
  ReadWorker* worker_ = nullptr;  // lives on thread_
  FileWatch* watch_ = nullptr;
  bool reading_ = false;
  bool looking_ = false;
  bool lookAgain_ = false;  // the files changed while a read or look ran
  telemetry::UnfinishedLine lookUnfinished_ = telemetry::UnfinishedLine::HoldBack;
  DocumentChange lookChange_;  // what the running look has applied so far
  bool following_ = false;
  bool keepPlace_ = false;
  MessageRoute route_ = MessageRoute::Box;
  telemetry::UnfinishedLine unfinished_ = telemetry::UnfinishedLine::Take;
};

}  // namespace document
