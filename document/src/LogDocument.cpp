/*
 * Owns the telemetry store that is shown and runs reads of a file set on a worker thread,
 * following appended data while following is on. Reads and looks are posted to the worker's queue.
 * Its pieces come back on this object's thread through Received, Finished and Missing, are applied
 * to the store and gathered into a DocumentChange that Tell passes on. Channel values and derived
 * flags are updated only from changes outside a running read. While Busy(), further looks are
 * deferred through lookAgain_ and run once the running work ends.
 */
#include "document/LogDocument.h"

#include <QEventLoop>

#include "ReadWorker.h"
#include "channels/StoreInputs.h"
#include "document/ChannelUpdate.h"
#include "document/FileWatch.h"
#include "document/QueuedCall.h"
#include "telemetry/LoadReport.h"
#include "telemetry/LogTypes.h"

namespace document {
namespace {

using telemetry::LogKind;
using telemetry::LogType;
using telemetry::LogTypes;

// The logs whose count passed their table's capacity between two counts.
void NoteFilled(const telemetry::TelemetryStore& store, DocumentChange& change) {
  for (const LogType& type : LogTypes()) {
    const telemetry::LogChange& log = change.Of(type.kind);
    // A log is noted when its count is past capacity and either a read ends or the count was at or
    // below capacity before. With capacity 1000, 990 to 1010 is noted, while 1010 to 1020 is noted
    // only at an end.
    if (log.count > store.Capacity() && (change.end || log.countBefore <= store.Capacity())) {
      change.filled.push_back(type.kind);
    }
  }
}

// Every log named from its first slot with its count as it is now, as read anew: what a read's
// end tells, and what a read waiting for the user shows.
void NameEverySlot(const telemetry::TelemetryStore& store, DocumentChange& change) {
  for (const LogType& type : LogTypes()) {
    telemetry::LogChange& log = change.Of(type.kind);
    log.countBefore = 0;
    log.count = store.Count(type.kind);
    // A log with nothing stored gets first slot 0, the mark of no slots named.
    log.firstSlot = store.StoredCount(type.kind) > 0 ? 1 : 0;
    log.lastSlot = store.StoredCount(type.kind);
    log.dropped = store.Dropped(type.kind);
    log.readAgain = true;
  }
}

}  // namespace

// The worker reports through three callbacks bound to this object and is moved to thread_ before
// the thread starts.
LogDocument::LogDocument(QObject* parent, int followMilliseconds)
    : QObject(parent),
      store_(std::make_unique<telemetry::TelemetryStore>()),
      channelValues_(std::make_unique<channels::ChannelValues>(channels_)),
      derived_(*store_) {
  ReadReceiver receiver{
      [this](std::shared_ptr<ReadPiece> piece) { Received(piece); },
      [this](std::shared_ptr<ReadPiece> piece, ReadOutcome outcome) { Finished(piece, outcome); },
      [this](LogKind log, std::string message) { Missing(log, message); }};
  worker_ = new ReadWorker(this, std::move(receiver), stop_);
  worker_->moveToThread(&thread_);
  // The direct connection runs WorkEnds on the worker thread itself as it finishes, matched by
  // WorkEnded after wait() in the destructor.
  connect(
      &thread_, &QThread::finished, this, [this] { WorkEnds(&thread_); }, Qt::DirectConnection);
  thread_.start();
  // The watch is created idle; it is started only after a completed read while following.
  watch_ = new FileWatch(this, followMilliseconds);
  connect(watch_, &FileWatch::mayHaveChanged, this, [this] { LookForAppended(); });
}

LogDocument::~LogDocument() {
  stop_ = true;
  worker_->Answered();  // a worker waiting for the user goes on, and stops
  // The thread is quit and joined before the worker, which lived on it, is deleted.
  thread_.quit();
  thread_.wait();
  WorkEnded(&thread_);
  delete worker_;
}

// Every worker call goes through the worker's queue, so the calls run in order on thread_.
void LogDocument::Post(std::function<void()> call) { QueueCall(worker_, std::move(call)); }

void LogDocument::SetCapacity(int32_t capacity) {
  store_->SetCapacity(capacity);
  emit capacityChanged();
}

void LogDocument::ResetCounts() {
  // Ignored during a read. The store's counts are reset here and the worker's later, on its own
  // thread.
  if (reading_) return;
  store_->State().ResetCounts();
  Post([worker = worker_] { worker->ResetCounts(); });
}

bool LogDocument::Open(std::vector<std::string> fileList, MessageRoute route) {
  // Refused while a read runs. A new file list clears elsewhere_, which marks a set shown through
  // ShowSet.
  if (reading_) return false;
  fileList_ = std::move(fileList);
  elsewhere_.clear();
  return StartRead(route, false);
}

bool LogDocument::ReadAgain(MessageRoute route) {
  // A set shown with a non-empty elsewhere text cannot be read again from files.
  if (reading_ || !elsewhere_.empty()) return false;
  return StartRead(route, true);
}

bool LogDocument::StartRead(MessageRoute route, bool keepPlace) {
  reading_ = true;
  ++readNumber_;
  keepPlace_ = keepPlace;
  route_ = route;
  // Cleared, so that an earlier Stop does not end this read.
  stop_ = false;
  store_->State().ResetCounts();
  emit readingChanged(true, keepPlace);
  // The list, capacity and unfinished-line rule are copied into the call, so later changes here do
  // not reach a read already queued.
  Post([worker = worker_, list = fileList_, capacity = store_->Capacity(),
        unfinished = unfinished_] { worker->Read(list, capacity, unfinished, true); });
  return true;
}

void LogDocument::SetFollowing(bool following) {
  if (following == following_) return;
  following_ = following;
  // While following, a last line that is still being written is held back; otherwise it is taken.
  unfinished_ = following ? telemetry::UnfinishedLine::HoldBack : telemetry::UnfinishedLine::Take;
  emit followingChanged(following);
  if (!following) {
    watch_->Stop();
    return;
  }
  if (fileList_.empty()) return;  // the first read of a set will hold back unfinished lines
  // Read once more, holding back a line the receiving program is still writing; the watch
  // starts when that read ends.
  ReadAgain(MessageRoute::StatusLine);
}

void LogDocument::LookForAppended(telemetry::UnfinishedLine unfinished) {
  // A request to take the unfinished line is kept even while the look has to wait; once a look is
  // posted, the rule goes back to HoldBack.
  if (unfinished == telemetry::UnfinishedLine::Take) lookUnfinished_ = unfinished;
  if (Busy()) {
    lookAgain_ = true;  // looked at once the running read or look has ended
    return;
  }
  looking_ = true;
  // lookChange_ starts from the current counts and gathers the look's pieces until Finished.
  lookChange_ = Unchanged();
  Post([worker = worker_, unfinished = lookUnfinished_] { worker->Poll(unfinished); });
  lookUnfinished_ = telemetry::UnfinishedLine::HoldBack;
}

void LogDocument::Stop() {
  // Only a read is stopped; a look is not.
  if (reading_) stop_ = true;
}

// A local event loop spins until idle, so the worker's queued answers are still delivered
// meanwhile.
void LogDocument::WaitUntilRead() {
  if (!Busy()) return;
  QEventLoop loop;
  connect(this, &LogDocument::idle, &loop, &QEventLoop::quit);
  loop.exec();
}

void LogDocument::ShowSet(telemetry::TelemetryStore store, std::vector<std::string> fileList,
                          std::string elsewhere) {
  // Ignored while busy; a set from elsewhere turns following off first.
  if (Busy()) return;
  if (!elsewhere.empty()) SetFollowing(false);
  *store_ = std::move(store);
  ++readNumber_;
  fileList_ = std::move(fileList);
  elsewhere_ = std::move(elsewhere);
  // The worker's own counts are reset to match the store replaced here.
  Post([worker = worker_] { worker->ResetCounts(); });
  DocumentChange change;
  // The change reports a completed read of the whole list and names slots 1..stored of each
  // non-empty log.
  change.end = ReadEnd{telemetry::LoadOutcome::Completed, static_cast<int>(fileList_.size()), false,
                       telemetry::SummariseLoadReport(*store_)};
  for (const LogType& type : LogTypes()) {
    telemetry::LogChange& log = change.Of(type.kind);
    log.count = store_->Count(type.kind);
    if (store_->StoredCount(type.kind) > 0) {
      log.firstSlot = 1;
      log.lastSlot = store_->StoredCount(type.kind);
    }
  }
  NoteFilled(*store_, change);
  Tell(change);
}

void LogDocument::Append(telemetry::RecordBatch batch) {
  // Ignored while busy; otherwise the batch is applied at once on this thread as one piece.
  if (Busy()) return;
  auto piece = std::make_shared<ReadPiece>();
  piece->batch = std::move(batch);
  DocumentChange change = Unchanged();
  Apply(piece, change);
  NoteFilled(*store_, change);
  Tell(change);
}

void LogDocument::SetLimits(config::Limits limits) {
  limits_ = std::move(limits);
  // The out-of-limit flags depend on the limits, so they are dropped and rebuilt on their next
  // request.
  derived_.ForgetLimitFlags();
  emit limitsChanged();
}

void LogDocument::SetChannels(channels::ChannelSet set, std::string path) {
  channelValues_.reset();  // it refers to the set it computes
  channels_ = std::move(set);
  channelsPath_ = std::move(path);
  channelValues_ = std::make_unique<channels::ChannelValues>(channels_);
  ComputeAllChannels();
  // The out-of-limit flags also cover channels, so they are dropped as well.
  derived_.ForgetLimitFlags();
  emit channelsChanged();
}

std::vector<channels::ChannelFault> LogDocument::AddChannel(
    channels::ChannelDefinition definition) {
  std::vector<channels::ChannelFault> faults = channels_.Add(std::move(definition));
  if (!faults.empty()) return faults;
  // The new channel is the last one; only it is computed, over every stored record of its log.
  const size_t channel = channels_.Size() - 1;
  channelValues_->Compute(channels::StoreInputs(*store_), channel, 1,
                          store_->StoredCount(channels_.Channels()[channel].log));
  derived_.ForgetLimitFlags();
  emit channelsChanged();
  return faults;
}

void LogDocument::ComputeAllChannels() {
  const channels::StoreInputs inputs(*store_);
  for (const LogType& type : LogTypes()) {
    channelValues_->Update(inputs, type.kind, 1, store_->StoredCount(type.kind));
  }
}

void LogDocument::Tell(const DocumentChange& change) {
  // A running read's pieces are shown as they come; what is derived waits for its end, which
  // names every slot.
  if (!change.reading) {
    if (channels_.Size() > 0) {
      // Channel values are updated before the derived data, whose limit flags read them through
      // LimitedChannels.
      UpdateChannelValues(*channelValues_, channels::StoreInputs(*store_), *store_, change);
    }
    derived_.Apply(change, limits_, LimitedChannels());
  }
  emit changed(change);
}

std::vector<LimitedChannel> LogDocument::LimitedChannels() const {
  std::vector<LimitedChannel> limited;
  for (size_t k = 0; k < channels_.Size(); ++k) {
    const channels::Channel& channel = channels_.Channels()[k];
    // Only real-time channels with limits set under their name are checked, using the values
    // ChannelValuesOf gives.
    const config::FieldLimits* limits = limits_.OfChannel(channel.definition.name);
    if (limits != nullptr && channel.log == telemetry::LogKind::Realtime) {
      limited.push_back({channel.definition.name, limits, ChannelValuesOf(k)});
    }
  }
  return limited;
}

DocumentChange LogDocument::Unchanged() const {
  DocumentChange change;
  for (const LogType& type : LogTypes()) {
    // countBefore equals count for each log and no slots are named.
    change.Of(type.kind).countBefore = change.Of(type.kind).count = store_->Count(type.kind);
  }
  return change;
}

void LogDocument::Apply(const std::shared_ptr<ReadPiece>& piece, DocumentChange& change) {
  // ApplyTo gives one effect per log kind, indexed in the same way as change.logs.
  const auto effects = piece->batch.ApplyTo(*store_);
  for (const LogType& type : LogTypes()) {
    const size_t k = IndexOf(type.kind);
    telemetry::LogChange& log = change.logs[k];
    log.count = store_->Count(type.kind);
    const telemetry::BatchEffect& effect = effects[k];
    log.dropped += effect.dropped;
    // Slots named earlier move down by the records that fell out of a full table: slots 10..20
    // with 5 dropped become 5..15, never below slot 1.
    if (effect.dropped > 0 && log.firstSlot != 0) {
      log.firstSlot = std::max(1, log.firstSlot - effect.dropped);
      log.lastSlot = std::max(0, log.lastSlot - effect.dropped);
    }
    // The slots this batch wrote are then merged in, with the lowest first slot and the highest
    // last slot winning.
    if (effect.firstSlot != 0) {
      log.firstSlot =
          log.firstSlot == 0 ? effect.firstSlot : std::min(log.firstSlot, effect.firstSlot);
      log.lastSlot = std::max(log.lastSlot, effect.lastSlot);
    }
  }
  for (size_t k = 0; k < change.fitterSlots.size(); ++k) {
    // Fitter slot marks add up across pieces.
    change.fitterSlots[k] = change.fitterSlots[k] || piece->fitterSlots[k];
  }
  change.countLines.insert(change.countLines.end(), piece->countLines.begin(),
                           piece->countLines.end());
  // The latest status wins; messages and count lines add up.
  if (piece->status) change.status = piece->status;
  change.messages.insert(change.messages.end(), piece->notices.begin(), piece->notices.end());
}

void LogDocument::Received(const std::shared_ptr<ReadPiece>& piece) {
  // A look's pieces are gathered rather than told one by one.
  if (looking_ && !reading_) {
    Apply(piece, lookChange_);  // told when the look ends, with its own account
    return;
  }
  DocumentChange change = Unchanged();
  // Because the change is marked as reading, Tell passes it on without updating channels or
  // derived data.
  change.reading = true;
  Apply(piece, change);
  Tell(change);
}

void LogDocument::Finished(const std::shared_ptr<ReadPiece>& piece, const ReadOutcome& outcome) {
  // A look ends: its gathered change is completed with the final piece and the worker's follow
  // update.
  if (outcome.look) {
    DocumentChange change = std::move(lookChange_);
    lookChange_ = {};
    Apply(piece, change);
    looking_ = false;
    // If a read started meanwhile, the look's result is not told, since the read names every slot
    // at its end.
    if (outcome.update && !reading_) {
      const telemetry::FollowUpdate& update = *outcome.update;
      // The update's accounts of each log replace those gathered from the pieces.
      change.logs = update.logs;
      change.bytesRead = update.bytesRead;
      change.messages.insert(change.messages.end(), update.messages.begin(), update.messages.end());
      NoteFilled(*store_, change);
      // The paths are watched again after each look, so files that were replaced or have just
      // appeared are picked up.
      watch_->Watch(outcome.followedPaths);
      // Bytes without a record still change the read's report (a line without telemetry).
      if (update.Changed() || update.bytesRead > 0 || !change.countLines.empty()) {
        Tell(change);
      }
    }
  } else {
    DocumentChange change = Unchanged();
    Apply(piece, change);
    reading_ = false;
    change.end = ReadEnd{outcome.outcome, outcome.realtimeFilesRead, keepPlace_,
                         telemetry::SummariseLoadReport(*store_)};
    // Called after Apply, so the end names every stored slot from 1 with countBefore 0.
    NameEverySlot(*store_, change);
    NoteFilled(*store_, change);
    emit readingChanged(false, keepPlace_);
    Tell(change);
    // The watch starts only after a completed read while following.
    if (following_ && outcome.outcome == telemetry::LoadOutcome::Completed) {
      watch_->Watch(outcome.followedPaths);
      watch_->Start();
    }
  }
  // A look asked for while busy runs now, with the unfinished-line rule kept for it.
  if (lookAgain_ && following_) {
    lookAgain_ = false;
    LookForAppended(lookUnfinished_);
  }
  // The idle signal ends the loop in WaitUntilRead.
  if (!Busy()) emit idle();
}

void LogDocument::Missing(LogKind log, const std::string& message) {
  // Only a read routed to a box tells the records read so far, marked as waiting.
  if (reading_ && route_ == MessageRoute::Box) {
    // The box stands over the records read so far, never over the set read before.
    DocumentChange change;
    change.waiting = true;
    NameEverySlot(*store_, change);
    Tell(change);
  }
  emit telemetryMissing(log, QString::fromStdString(message), route_);
  // The waiting worker goes on only after the message has been emitted.
  worker_->Answered();
}

}  // namespace document
