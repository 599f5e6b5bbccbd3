/*
 * Records table writes as a list of steps and replays them on a store in one go. BatchWriter takes
 * the place of the table writer: each Frame, Label, Values, Move or Drop call appends a step that
 * points into the batch's own frame, label or value buffers. Before each step it runs the full
 * callback once the step count reaches the threshold. Take hands over the batch together with a
 * copy of the writer's reader state and of the fitter slots written. ApplyTo replays the steps in
 * order, returns for each log the first and last slot touched and the rows dropped, and then
 * copies the state into the store.
 */
#include "telemetry/RecordBatch.h"

#include <algorithm>

#include "telemetry/LogTypes.h"

namespace telemetry {
namespace {

void Note(BatchEffect& effect, int32_t slot) {
  // A firstSlot of 0 means no slot has been noted yet.
  effect.firstSlot = effect.firstSlot == 0 ? slot : std::min(effect.firstSlot, slot);
  effect.lastSlot = std::max(effect.lastSlot, slot);
}

}  // namespace

std::array<BatchEffect, kMaxLogTypes> RecordBatch::ApplyTo(TelemetryStore& store) {
  std::array<BatchEffect, kMaxLogTypes> effects{};
  for (const Step& step : steps_) {
    BatchEffect& effect = effects[IndexOf(step.log)];
    switch (step.op) {
      case Op::Frame:
        // The steps move their data out of the batch, so a batch gives its data only once.
        store.WritableRealtime(step.slot) = std::move(frames_[step.item]);
        Note(effect, step.slot);
        break;
      case Op::Label:
        store.WritableLabel(step.log, step.slot) = std::move(labels_[step.item]);
        Note(effect, step.slot);
        break;
      case Op::Values: {
        // This copies valueCount + 1 doubles, the same span that BatchWriter::Values reserved for
        // the step.
        const auto count = static_cast<size_t>(TypeOf(step.log).valueCount) + 1;
        std::copy_n(values_.begin() + step.item, count, store.WritableValues(step.log, step.slot));
        Note(effect, step.slot);
        break;
      }
      case Op::Move: {
        StoreWriter(store).MoveValues(step.log, step.other, step.slot);
        Note(effect, step.slot);
        break;
      }
      case Op::Drop:
        store.DropOldest(step.log, step.slot);
        effect.dropped += step.slot;
        // Slots written before the drop moved down with the rest.
        effect.lastSlot -= step.slot;
        // Noted slots shift down with the drop. For example, slots 3 to 7 followed by a drop of 2
        // become 1 to 5. A drop of 10 leaves lastSlot at -3, so both values become 0.
        effect.firstSlot = effect.lastSlot < 1 ? 0 : std::max(1, effect.firstSlot - step.slot);
        effect.lastSlot = std::max(0, effect.lastSlot);
        break;
    }
  }
  if (hasState_) {
    ReaderState& state = store.State();
    state.counts = state_.counts;
    state.dropped = state_.dropped;
    state.reports = state_.reports;
    state.CurrentLogPath = std::move(state_.CurrentLogPath);
    state.CurrentTimeLabel = std::move(state_.CurrentTimeLabel);
    state.CurrentFrameNumber = state_.CurrentFrameNumber;
    for (int k = 0; k < kFitterSlotCount; ++k) {
      const int frame = kFirstFitterFrame + k;
      // Only fitter slots written during the batch are copied, so the store's other slots keep
      // their values.
      if (slotsWritten_[k]) state.Fitter.Slot(frame) = state_.Fitter.Slot(frame);
    }
    // The store keeps only the newest lines.
    const size_t skipped =
        diagnostics_.size() > kDiagnosticLimit ? diagnostics_.size() - kDiagnosticLimit : 0;
    for (size_t i = skipped; i < diagnostics_.size(); ++i) {
      state.Fitter.AddDiagnostic(std::move(diagnostics_[i]));
    }
  }
  return effects;
}

void BatchWriter::Room() {
  // This runs before a step is pushed, so the callback sees the batch without the new step. With
  // no callback set, nothing happens.
  if (full_ && batch_.steps_.size() >= fullSteps_) full_();
}

RealtimeRecord& BatchWriter::Frame(int32_t slot) {
  Room();
  batch_.steps_.push_back({RecordBatch::Op::Frame, LogKind::Realtime, slot, 0,
                           static_cast<uint32_t>(batch_.frames_.size())});
  // The returned reference points into frames_, which a later Frame call may reallocate, so the
  // record must be filled before the next call.
  return batch_.frames_.emplace_back();
}

void BatchWriter::Label(LogKind log, int32_t slot, std::string_view label) {
  Room();
  batch_.steps_.push_back(
      {RecordBatch::Op::Label, log, slot, 0, static_cast<uint32_t>(batch_.labels_.size())});
  batch_.labels_.emplace_back(label);
}

double* BatchWriter::Values(LogKind log, int32_t slot) {
  Room();
  const size_t at = batch_.values_.size();
  batch_.steps_.push_back({RecordBatch::Op::Values, log, slot, 0, static_cast<uint32_t>(at)});
  batch_.values_.resize(at + static_cast<size_t>(TypeOf(log).valueCount) + 1);
  // The pointer points into values_, which the next Values call may reallocate.
  return batch_.values_.data() + at;
}

void BatchWriter::MoveValues(LogKind log, int32_t from, int32_t to) {
  Room();
  batch_.steps_.push_back({RecordBatch::Op::Move, log, to, from, 0});
}

void BatchWriter::DropOldest(LogKind log, int32_t n) {
  Room();
  batch_.steps_.push_back({RecordBatch::Op::Drop, log, n, 0, 0});
}

void BatchWriter::FitterSlotWritten(int frame) {
  if (FitterMessages::HasSlot(frame)) batch_.slotsWritten_[frame - kFirstFitterFrame] = true;
}

void BatchWriter::DiagnosticAdded(const std::string& line) { batch_.diagnostics_.push_back(line); }

RecordBatch BatchWriter::Take() {
  RecordBatch taken = std::move(batch_);
  // The moved-from batch is reset so that the next steps start in an empty batch.
  batch_ = RecordBatch();
  taken.hasState_ = true;
  taken.state_.counts = state_.counts;
  taken.state_.dropped = state_.dropped;
  taken.state_.reports = state_.reports;
  taken.state_.CurrentLogPath = state_.CurrentLogPath;
  taken.state_.CurrentTimeLabel = state_.CurrentTimeLabel;
  taken.state_.CurrentFrameNumber = state_.CurrentFrameNumber;
  for (int k = 0; k < kFitterSlotCount; ++k) {
    const int frame = kFirstFitterFrame + k;
    if (taken.slotsWritten_[k]) taken.state_.Fitter.Slot(frame) = state_.Fitter.Slot(frame);
  }
  return taken;
}

}  // namespace telemetry
