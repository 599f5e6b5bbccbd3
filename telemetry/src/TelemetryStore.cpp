/*
 * Keeps one table per log kind, made on first write, with 1-based slots holding realtime frames,
 * time labels and rows of doubles; EntryValues keeps those rows in fixed-size chunks. Readers
 * (Realtime, Entry, TimeLabel) never grow a table and give empty defaults for slots not yet
 * written. The Writable methods grow a table up to the slot they are given. Every slot is checked
 * against the capacity, which SetCapacity clamps and enforces by cutting tables down. DropOldest
 * removes leading slots from all three parts of a table together, so later slots move down by n.
 */
#include "telemetry/TelemetryStore.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "telemetry/LogTypes.h"

namespace telemetry {
namespace {

// Sibling records have at most this many values; a slot never written reads them as 0.
constexpr size_t kMostValues = 64;
// All zeros; Entry points an unwritten slot's values here, so a stride of up to kMostValues + 1
// stays inside it.
const std::array<double, kMostValues + 1> kNoValues{};

template <typename T>
void Shrink(std::deque<T>& items, size_t size) {
  // Only ever shrinks; a shorter deque is left as it is.
  if (items.size() > size) items.resize(size);
}

}  // namespace

LogReport& LogReport::operator+=(const LogReport& other) {
  skippedLines += other.skippedLines;
  shortLines += other.shortLines;
  beyondCapacity += other.beyondCapacity;
  badHexPairs += other.badHexPairs;
  return *this;
}

void ReaderState::ResetCounts() {
  counts = {};
  dropped = {};
  reports = {};
}

double* EntryValues::Row(size_t row) {
  // front_ is where row 0 sits inside the first chunk; e.g. with 4 rows per chunk, front_ 3 and
  // row 2, at is 5, which is row 1 of chunk 1.
  const size_t at = front_ + row;
  return chunks_[at / kRowsPerChunk].get() + (at % kRowsPerChunk) * stride_;
}

const double* EntryValues::Row(size_t row) const {
  const size_t at = front_ + row;
  return chunks_[at / kRowsPerChunk].get() + (at % kRowsPerChunk) * stride_;
}

void EntryValues::Grow(size_t rows) {
  // Adds chunks until they cover front_ + rows rows; existing chunk arrays are never moved, so row
  // pointers already handed out keep their memory.
  while (chunks_.size() * kRowsPerChunk < front_ + rows) {
    chunks_.push_back(std::make_unique<double[]>(kRowsPerChunk * stride_));  // zeroed
  }
  // Rows between the old and new count can lie in a chunk kept after a Truncate and still hold old
  // values, so each one is zeroed.
  for (size_t row = rows_; row < rows; ++row) std::fill_n(Row(row), stride_, 0.0);
  rows_ = std::max(rows_, rows);
}

void EntryValues::DropFront(size_t rows) {
  // Dropping more rows than there are empties the rows; chunks wholly passed are freed, e.g.
  // front_ 3 plus 6 rows with 4 per chunk gives 9, so two chunks go and front_ becomes 1.
  rows = std::min(rows, rows_);
  front_ += rows;
  rows_ -= rows;
  while (front_ >= kRowsPerChunk) {
    chunks_.pop_front();
    front_ -= kRowsPerChunk;
  }
}

void EntryValues::Truncate(size_t rows) {
  rows_ = std::min(rows_, rows);
  // Keeps only the chunks that cover front_ + rows_ rows, rounding up to a whole chunk.
  const size_t chunks = (front_ + rows_ + kRowsPerChunk - 1) / kRowsPerChunk;
  while (chunks_.size() > chunks) chunks_.pop_back();
}

EntryValues::EntryValues(const EntryValues& other) { *this = other; }

EntryValues& EntryValues::operator=(const EntryValues& other) {
  if (this == &other) return *this;
  stride_ = other.stride_;
  // The copy is rebuilt compacted: row 0 starts its first chunk and it holds only the chunks its
  // rows need.
  front_ = 0;
  rows_ = 0;
  chunks_.clear();
  Grow(other.rows_);
  for (size_t row = 0; row < rows_; ++row) std::copy_n(other.Row(row), stride_, Row(row));
  return *this;
}

TelemetryStore::TelemetryStore(int32_t capacity) : capacity_(kDefaultTableSlots) {
  SetCapacity(capacity);
}

TelemetryStore::TelemetryStore(const TelemetryStore& other) { *this = other; }

TelemetryStore& TelemetryStore::operator=(const TelemetryStore& other) {
  if (this == &other) return *this;
  capacity_ = other.capacity_;
  state_ = other.state_;
  for (size_t i = 0; i < tables_.size(); ++i) {
    tables_[i] = other.tables_[i] ? std::make_unique<Table>(*other.tables_[i]) : nullptr;
  }
  return *this;
}

TelemetryStore::~TelemetryStore() = default;

void TelemetryStore::SetCapacity(int32_t capacity) {
  // Clamped, so 0 or a negative value gives one slot; existing tables are cut to the new capacity
  // and the slots past it are lost.
  capacity_ = std::clamp(capacity, 1, kMaxTableSlots);
  const auto slots = static_cast<size_t>(capacity_);
  for (auto& table : tables_) {
    if (!table) continue;
    Shrink(table->frames, slots);
    Shrink(table->labels, slots);
    table->values.Truncate(slots);
  }
}

void TelemetryStore::CheckSlot(int slot) const {
  // Slots are 1-based and valid from 1 to the capacity.
  if (slot < 1 || slot > capacity_) {
    throw std::out_of_range("slot " + std::to_string(slot) + " outside 1.." +
                            std::to_string(capacity_));
  }
}

TelemetryStore::Table& TelemetryStore::TableOf(LogKind log) {
  std::unique_ptr<Table>& table = tables_.at(IndexOf(log));
  // Made on first write; valueCount must lie in 0..kMostValues so the zero row of kNoValues can
  // stand in for any row of this log.
  if (!table) {
    const int values = TypeOf(log).valueCount;
    if (values < 0 || static_cast<size_t>(values) > kMostValues) {
      throw std::length_error("too many values for a record");
    }
    table = std::make_unique<Table>();
    table->values = EntryValues(values + 1);
  }
  return *table;
}

const TelemetryStore::Table* TelemetryStore::Filled(LogKind log) const {
  return tables_.at(IndexOf(log)).get();
}

const RealtimeRecord& TelemetryStore::Realtime(int slot) const {
  static const RealtimeRecord kEmpty;
  CheckSlot(slot);
  const Table* table = Filled(LogKind::Realtime);
  const auto at = static_cast<size_t>(slot - 1);
  // A slot inside the capacity but past the frames written reads as a default record.
  return table != nullptr && at < table->frames.size() ? table->frames[at] : kEmpty;
}

EntryRecord TelemetryStore::Entry(LogKind log, int slot) const {
  CheckSlot(slot);
  const Table* table = Filled(log);
  const auto at = static_cast<size_t>(slot - 1);
  const size_t stride = static_cast<size_t>(TypeOf(log).valueCount) + 1;
  // Starts with an empty label and zero values, which stay when the log has no table or the slot
  // is past what was written; label and values are checked separately because their lengths can
  // differ.
  EntryRecord record{{}, std::span<const double>(kNoValues.data(), stride)};
  if (table == nullptr) return record;
  if (at < table->labels.size()) record.TimeLabel = table->labels[at];
  if (at < table->values.Rows()) record.Values = {table->values.Row(at), stride};
  return record;
}

std::string TelemetryStore::TimeLabel(LogKind log, int slot) const {
  // Frame-layout logs keep the label inside the realtime frame, so it is read from the Realtime
  // table.
  if (TypeOf(log).layout == RecordLayout::Frame) return Realtime(slot).TimeLabel();
  return std::string(Entry(log, slot).TimeLabel);
}

size_t TelemetryStore::RoomFor(int slot) const {
  CheckSlot(slot);
  // The slot number is also the table length needed to hold that slot.
  return static_cast<size_t>(slot);
}

RealtimeRecord& TelemetryStore::WritableRealtime(int slot) {
  std::deque<RealtimeRecord>& frames = TableOf(LogKind::Realtime).frames;
  // Grows to slot entries so that index slot - 1 exists; new entries are default-built.
  if (frames.size() < RoomFor(slot)) frames.resize(static_cast<size_t>(slot));
  return frames[static_cast<size_t>(slot - 1)];
}

std::string& TelemetryStore::WritableLabel(LogKind log, int slot) {
  std::deque<std::string>& labels = TableOf(log).labels;
  if (labels.size() < RoomFor(slot)) labels.resize(static_cast<size_t>(slot));
  return labels[static_cast<size_t>(slot - 1)];
}

double* TelemetryStore::WritableValues(LogKind log, int slot) {
  EntryValues& values = TableOf(log).values;
  values.Grow(RoomFor(slot));
  return values.Row(static_cast<size_t>(slot - 1));
}

void TelemetryStore::DropOldest(LogKind log, int32_t n) {
  if (n <= 0) return;
  // Making the table here means dropping from a log never written leaves an empty table behind.
  Table& table = TableOf(log);
  const auto drop = [n](auto& items) {
    // The count is clamped to the container size, so erase never runs past the end.
    items.erase(items.begin(), items.begin() + std::min<ptrdiff_t>(n, std::ssize(items)));
  };
  drop(table.frames);
  drop(table.labels);
  table.values.DropFront(static_cast<size_t>(n));
}

}  // namespace telemetry
