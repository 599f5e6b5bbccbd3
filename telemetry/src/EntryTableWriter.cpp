#include "EntryTableWriter.h"

#include <algorithm>

#include "telemetry/LogTypes.h"
#include "telemetry/NumericValue.h"
#include "telemetry/TextOrder.h"

namespace telemetry {
namespace {

// Columns 1..n of a remainder into values[1..n]; columns it lacks give 0 so that no value of an
// earlier record stays in the slot.
void StoreValues(std::string_view remainder, double* values, int n) {
  size_t pos = 0;
  bool more = !remainder.empty();
  for (int j = 1; j <= n; ++j) {
    if (!more) {
      values[j] = 0.0;
      continue;
    }
    const size_t comma = remainder.find(',', pos);
    const size_t end = comma == std::string_view::npos ? remainder.size() : comma;
    values[j] = NumericValue(remainder.substr(pos, end - pos));
    more = comma != std::string_view::npos;
    pos = end + 1;
  }
}

// How many of the n kept columns a remainder has: an empty one has none.
int Columns(std::string_view remainder, int n) {
  if (remainder.empty()) return 0;
  const auto commas = std::count(remainder.begin(), remainder.end(), ',');
  return commas + 1 < n ? static_cast<int>(commas) + 1 : n;
}

}  // namespace

EntryTableWriter::EntryTableWriter(LogKind log, ReaderState& state, TableWriter& tables)
    : log_(log), valueCount_(TypeOf(log).valueCount), state_(state), tables_(tables) {}

void EntryTableWriter::Clear() {
  remainders_.Clear();
  order_.clear();
  state_.Count(log_) = 0;
  state_.Dropped(log_) = 0;
  state_.Report(log_) = {};
}

int32_t EntryTableWriter::SlotOf(uint64_t n) const {
  const int64_t slot = static_cast<int64_t>(n) - state_.Dropped(log_);
  return slot >= 1 && slot <= tables_.Capacity() ? static_cast<int32_t>(slot) : 0;
}

void EntryTableWriter::Add(std::string_view line) {
  const uint64_t n = remainders_.Size() + 1;
  state_.Count(log_) = static_cast<int32_t>(n);
  if (keepNewest_ && static_cast<int64_t>(n) - state_.Dropped(log_) > tables_.Capacity()) {
    tables_.DropOldest(log_, 1);
    ++state_.Dropped(log_);
  }
  const size_t comma = line.find(',');
  if (const int32_t slot = SlotOf(n); slot != 0) {
    // A line without a comma has no time label: the slot's label is emptied, not kept.
    tables_.Label(log_, slot,
                  comma == std::string_view::npos ? std::string_view{} : line.substr(0, comma));
  } else {
    ++state_.Report(log_).beyondCapacity;
  }
  const std::string_view remainder =
      comma == std::string_view::npos ? line : line.substr(comma + 1);
  if (Columns(remainder, valueCount_) < valueCount_) ++state_.Report(log_).shortLines;
  remainders_.Append(remainder);
}

std::string_view EntryTableWriter::Remainder(uint32_t line) const { return remainders_.At(line); }

bool EntryTableWriter::Less(uint32_t a, uint32_t b) const {
  const std::string_view x = Remainder(a);
  const std::string_view y = Remainder(b);
  const uint64_t keyX = TextOrderKey(x);
  const uint64_t keyY = TextOrderKey(y);
  return keyX != keyY ? keyX < keyY : TextLess(x, y);
}

void EntryTableWriter::Parse(uint32_t line, uint64_t place) {
  if (const int32_t slot = SlotOf(place); slot != 0) {
    StoreValues(Remainder(line), tables_.Values(log_, slot), valueCount_);
  }
}

void EntryTableWriter::Move(uint32_t line, uint64_t from, uint64_t to) {
  const int32_t target = SlotOf(to);
  if (target == 0) return;
  const int32_t source = SlotOf(from);
  if (source == 0) {
    Parse(line, to);  // its values were never stored, or have left the table
    return;
  }
  tables_.MoveValues(log_, source, target);
}

int32_t EntryTableWriter::Sort() {
  const size_t sorted = order_.size();
  const size_t added = remainders_.Size() - sorted;
  if (added == 0) return 0;

  // The new lines in order, equal ones in file order; on integer keys first, as most differ
  // within their first eight bytes.
  struct Keyed {
    uint64_t key;
    uint32_t line;
  };
  std::vector<Keyed> keyed(added);
  for (size_t i = 0; i < added; ++i) {
    const auto line = static_cast<uint32_t>(sorted + i);
    keyed[i] = {TextOrderKey(Remainder(line)), line};
  }
  std::stable_sort(keyed.begin(), keyed.end(), [this](const Keyed& a, const Keyed& b) {
    return a.key != b.key ? a.key < b.key : TextLess(Remainder(a.line), Remainder(b.line));
  });

  // Merge from the back: an old entry moves up by the number of new ones sorted before it, and
  // a new one goes after the old ones equal to it (file order). Entries before the first new
  // one's place keep their places.
  order_.resize(sorted + added);
  size_t old = sorted;
  size_t fresh = added;
  size_t place = sorted + added;
  while (fresh > 0) {
    --place;
    if (old > 0 && Less(keyed[fresh - 1].line, order_[old - 1])) {
      --old;
      order_[place] = order_[old];
      Move(order_[place], old + 1, place + 1);
    } else {
      --fresh;
      order_[place] = keyed[fresh].line;
      Parse(order_[place], place + 1);
    }
  }
  // Places before the table's first slot shift every slot the table holds.
  const int64_t first = static_cast<int64_t>(place + 1) - state_.Dropped(log_);
  if (first > tables_.Capacity()) return 0;
  return static_cast<int32_t>(std::max<int64_t>(first, 1));
}

}  // namespace telemetry
