#include "ReadWorker.h"

#include <utility>

#include "document/QueuedCall.h"

namespace document {
namespace {

// A batch goes to the window's thread about once a screen frame, or sooner when it grows large,
// so that applying it never keeps the window waiting.
constexpr qint64 kFrameMilliseconds = 16;
constexpr size_t kLargestBatch = 16384;
// How often a worker waiting for the user's answer looks whether it is to stop.
constexpr int kStopLookMilliseconds = 50;

}  // namespace

// What the readers tell, gathered into the piece on its way to the window's thread.
class ReadWorker::Listener : public telemetry::LoadListener {
 public:
  explicit Listener(ReadWorker& worker) : worker_(worker) {}
  void StatusText(const std::string& text) override { worker_.piece_->status = text; }
  void ProcessPendingEvents() override {
    if (worker_.sinceFlush_.elapsed() >= kFrameMilliseconds) worker_.Flush();
  }
  bool StopRequested() override { return worker_.stop_.load(std::memory_order_relaxed); }
  void FitterSlotChanged(int frame) override {
    worker_.writer_.FitterSlotWritten(frame);
    if (telemetry::FitterMessages::HasSlot(frame)) {
      worker_.piece_->fitterSlots[frame - telemetry::kFirstFitterFrame] = true;
    }
  }
  void Diagnostic(const std::string& line) override { worker_.writer_.DiagnosticAdded(line); }
  void RealtimeFileFinished() override {
    ++worker_.realtimeFilesRead_;
    worker_.Flush();  // the window shows each file's end as it comes
  }
  void CountLine(telemetry::LogKind kind, const std::string& text) override {
    worker_.piece_->countLines.emplace_back(kind, text);
  }
  void NoTelemetry(telemetry::LogKind kind, const std::string& message) override {
    // Everything read so far is shown before the message, and the read goes on once it has
    // been seen, as a reader waits for its message box.
    worker_.Flush();
    while (worker_.answered_.tryAcquire()) {
    }
    worker_.Send(
        [receiver = worker_.receiver_, kind, message] { receiver.missing(kind, message); });
    while (!worker_.answered_.tryAcquire(1, kStopLookMilliseconds)) {
      if (StopRequested()) return;
    }
  }
  void Notice(const std::string& text) override { worker_.piece_->notices.push_back(text); }

 private:
  ReadWorker& worker_;
};

ReadWorker::ReadWorker(QObject* receiverContext, ReadReceiver receiver, std::atomic<bool>& stop)
    : receiverContext_(receiverContext),
      receiver_(std::move(receiver)),
      stop_(stop),
      writer_(state_, telemetry::kDefaultTableSlots),
      follower_(state_, writer_),
      piece_(std::make_shared<ReadPiece>()) {
  writer_.WhenFull(kLargestBatch, [this] { Flush(); });
  sinceFlush_.start();
}

ReadWorker::~ReadWorker() = default;

void ReadWorker::Send(std::function<void()> call) { QueueCall(receiverContext_, std::move(call)); }

std::shared_ptr<ReadPiece> ReadWorker::TakePiece() {
  piece_->batch = writer_.Take();
  sinceFlush_.restart();
  return std::exchange(piece_, std::make_shared<ReadPiece>());
}

void ReadWorker::Flush() {
  Send([receiver = receiver_, piece = TakePiece()] { receiver.piece(piece); });
}

void ReadWorker::Finish(const ReadOutcome& outcome) {
  Send([receiver = receiver_, piece = TakePiece(), outcome] { receiver.finished(piece, outcome); });
}

void ReadWorker::Read(std::vector<std::string> fileList, int32_t capacity,
                      telemetry::UnfinishedLine unfinished, bool resetCounts) {
  writer_.SetCapacity(capacity);
  if (resetCounts) state_.ResetCounts();
  realtimeFilesRead_ = 0;
  Listener listener(*this);
  ReadOutcome outcome;
  outcome.outcome = follower_.Open(std::move(fileList), listener, unfinished);
  followable_ = outcome.outcome == telemetry::LoadOutcome::Completed;
  outcome.realtimeFilesRead = realtimeFilesRead_;
  outcome.followedPaths = follower_.FollowedPaths();
  Finish(outcome);
}

void ReadWorker::Poll(telemetry::UnfinishedLine unfinished) {
  Listener listener(*this);
  ReadOutcome outcome;
  outcome.look = true;
  // Nothing to look at after a refused choice or a stopped read: the next read starts over.
  if (followable_ && !follower_.FileList().empty()) {
    outcome.update = follower_.Poll(listener, unfinished);
  }
  outcome.followedPaths = follower_.FollowedPaths();
  Finish(outcome);
}

void ReadWorker::ResetCounts() {
  state_.ResetCounts();
  followable_ = false;
}

}  // namespace document
