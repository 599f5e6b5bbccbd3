#include "OrbitTableWriter.h"

#include <algorithm>

#include "telemetry/NumericValue.h"
#include "telemetry/TextOrder.h"

namespace telemetry {
namespace {

// Columns 1..N of a remainder into Values[1..N]; columns it lacks give 0 so that no value of an
// earlier record stays in the slot.
template <typename Record>
void StoreValues(std::string_view remainder, Record& record) {
  size_t pos = 0;
  bool more = !remainder.empty();
  for (int j = 1; j <= Record::kValueCount; ++j) {
    if (!more) {
      record.Values[j] = 0.0;
      continue;
    }
    const size_t comma = remainder.find(',', pos);
    const size_t end = comma == std::string_view::npos ? remainder.size() : comma;
    record.Values[j] = NumericValue(remainder.substr(pos, end - pos));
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

template <typename Record>
OrbitTableWriter<Record>::OrbitTableWriter(TelemetryStore& store, int32_t& count,
                                           OrbitReport& report)
    : store_(store), count_(count), report_(report) {}

template <typename Record>
void OrbitTableWriter<Record>::Clear() {
  bytes_.clear();
  ends_.clear();
  order_.clear();
  count_ = 0;
  report_ = {};
}

template <typename Record>
void OrbitTableWriter<Record>::Add(std::string_view line) {
  const size_t comma = line.find(',');
  const int32_t slot = static_cast<int32_t>(ends_.size()) + 1;
  count_ = slot;
  if (slot <= store_.Capacity()) {
    // A line without a comma has no time label: the slot's label is emptied, not kept.
    store_.template Orbit<Record>(slot).TimeLabel.assign(
        comma == std::string_view::npos ? std::string_view{} : line.substr(0, comma));
  } else {
    ++report_.beyondCapacity;
  }
  const std::string_view remainder =
      comma == std::string_view::npos ? line : line.substr(comma + 1);
  if (Columns(remainder, Record::kValueCount) < Record::kValueCount) ++report_.shortEntries;
  bytes_.append(remainder);
  ends_.push_back(bytes_.size());
}

template <typename Record>
std::string_view OrbitTableWriter<Record>::Remainder(uint32_t line) const {
  const uint64_t begin = line == 0 ? 0 : ends_[line - 1];
  return std::string_view(bytes_).substr(begin, ends_[line] - begin);
}

template <typename Record>
bool OrbitTableWriter<Record>::Less(uint32_t a, uint32_t b) const {
  const std::string_view x = Remainder(a);
  const std::string_view y = Remainder(b);
  const uint64_t keyX = TextOrderKey(x);
  const uint64_t keyY = TextOrderKey(y);
  return keyX != keyY ? keyX < keyY : TextLess(x, y);
}

template <typename Record>
void OrbitTableWriter<Record>::Parse(uint32_t line, int32_t slot) {
  if (slot <= store_.Capacity()) StoreValues(Remainder(line), store_.template Orbit<Record>(slot));
}

template <typename Record>
void OrbitTableWriter<Record>::Move(uint32_t line, int32_t from, int32_t to) {
  if (to > store_.Capacity()) return;
  if (from > store_.Capacity()) {
    Parse(line, to);  // its values were never stored
    return;
  }
  Record& target = store_.template Orbit<Record>(to);  // may grow the table: before from
  target.Values = store_.template Orbit<Record>(from).Values;
}

template <typename Record>
int32_t OrbitTableWriter<Record>::Sort() {
  const size_t sorted = order_.size();
  const size_t added = ends_.size() - sorted;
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
  // one's place keep their slots.
  order_.resize(sorted + added);
  size_t old = sorted;
  size_t fresh = added;
  size_t place = sorted + added;
  while (fresh > 0) {
    --place;
    if (old > 0 && Less(keyed[fresh - 1].line, order_[old - 1])) {
      --old;
      order_[place] = order_[old];
      Move(order_[place], static_cast<int32_t>(old + 1), static_cast<int32_t>(place + 1));
    } else {
      --fresh;
      order_[place] = keyed[fresh].line;
      Parse(order_[place], static_cast<int32_t>(place + 1));
    }
  }
  const auto first = static_cast<int32_t>(place + 1);
  return first <= store_.Capacity() ? first : 0;
}

template class OrbitTableWriter<WodRecord>;
template class OrbitTableWriter<HrdRecord>;

}  // namespace telemetry
