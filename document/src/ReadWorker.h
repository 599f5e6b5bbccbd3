#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSemaphore>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "telemetry/LoadListener.h"
#include "telemetry/LogSetFollower.h"
#include "telemetry/RecordBatch.h"

namespace document {

// What the worker hands to the window's thread in one piece: records and the readers' state to
// apply to the store, and what a read shows meanwhile.
struct ReadPiece {
  telemetry::RecordBatch batch;
  std::optional<std::string> status;  // the path being read
  std::vector<std::pair<telemetry::LogKind, std::string>> countLines;
  std::array<bool, telemetry::kFitterSlotCount> fitterSlots{};
  std::vector<std::string> notices;
};

// What a finished read or look hands over besides its last piece.
struct ReadOutcome {
  bool look = false;  // a look at what was appended, not a read of the whole set
  telemetry::LoadOutcome outcome = telemetry::LoadOutcome::Completed;
  int realtimeFilesRead = 0;
  std::optional<telemetry::FollowUpdate>
      update;  // what a look took in; none when it could not look
  std::vector<std::string> followedPaths;
};

// Where the worker's results go; called on the window's thread.
struct ReadReceiver {
  std::function<void(std::shared_ptr<ReadPiece>)> piece;
  std::function<void(std::shared_ptr<ReadPiece>, ReadOutcome)> finished;
  // A read found no telemetry: the window says so, then calls ReadWorker::Answered.
  std::function<void(telemetry::LogKind, std::string)> missing;
};

// Reads the log set away from the window's thread. It owns the follower and the readers' state;
// records go into batches handed to the window's thread about once a screen frame (and whenever
// a batch grows large), where they are applied to the store. Nothing here touches the store.
class ReadWorker : public QObject {
  Q_OBJECT

 public:
  // receiverContext lives on the window's thread: the receiver's calls are queued to it.
  ReadWorker(QObject* receiverContext, ReadReceiver receiver, std::atomic<bool>& stop);
  ~ReadWorker() override;

  // On the worker's thread (queued there by the document):
  // Reads the file list from its start; the counts start over first when asked.
  void Read(std::vector<std::string> fileList, int32_t capacity,
            telemetry::UnfinishedLine unfinished, bool resetCounts);
  // Takes in what was appended since the last read or look.
  void Poll(telemetry::UnfinishedLine unfinished);
  // The counts start over (a choice of files was refused): the set is not followed until read.
  void ResetCounts();

  // From the window's thread, once the user has seen a missing-telemetry message.
  void Answered() { answered_.release(); }

 private:
  class Listener;
  // The records read since the last piece, handed on; a new piece starts.
  std::shared_ptr<ReadPiece> TakePiece();
  void Flush();
  // The piece with how the read or look ended.
  void Finish(const ReadOutcome& outcome);
  void Send(std::function<void()> call);

  QObject* receiverContext_;
  ReadReceiver receiver_;
  std::atomic<bool>& stop_;
  QSemaphore answered_;
  telemetry::ReaderState state_;
  telemetry::BatchWriter writer_;
  telemetry::LogSetFollower follower_;
  std::shared_ptr<ReadPiece> piece_;
  QElapsedTimer sinceFlush_;
  bool followable_ = false;  // the state holds what the follower read, nothing else
  int realtimeFilesRead_ = 0;
};

}  // namespace document
