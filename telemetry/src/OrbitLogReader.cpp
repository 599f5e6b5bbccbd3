#include <algorithm>
#include <string_view>
#include <vector>

#include "telemetry/LineReader.h"
#include "telemetry/LogReaders.h"
#include "telemetry/NumericValue.h"
#include "telemetry/TextOrder.h"

namespace telemetry {
namespace {

// What tells the WOD and the HRD reader apart; the algorithm is one.
struct OrbitLogTexts {
  LogKind kind;
  const char* countMiddle;
  const char* noTelemetry;
};

constexpr OrbitLogTexts kWodTexts{LogKind::Wod, " WOD records in ",
                                  "no Quolar-1 WOD telemetry found"};
constexpr OrbitLogTexts kHrdTexts{LogKind::Hrd, " HRD records in ",
                                  "no Quolar-1 HRD telemetry found"};

// The remainders of all lines (the text after the first comma), kept in one buffer until they
// are sorted: the sort buffer.
class Remainders {
 public:
  void Add(std::string_view text) {
    spans_.push_back({bytes_.size(), text.size()});
    bytes_.append(text);
  }
  size_t Size() const { return spans_.size(); }
  std::string_view At(size_t i) const {
    return std::string_view(bytes_).substr(spans_[i].first, spans_[i].second);
  }
  // Entry numbers in the list's order; equal entries keep file order.
  std::vector<size_t> SortedOrder() const {
    struct Keyed {
      uint64_t key;
      size_t entry;
    };
    std::vector<Keyed> keyed(spans_.size());
    for (size_t i = 0; i < keyed.size(); ++i) keyed[i] = {TextOrderKey(At(i)), i};
    std::stable_sort(keyed.begin(), keyed.end(), [this](const Keyed& a, const Keyed& b) {
      return a.key != b.key ? a.key < b.key : TextLess(At(a.entry), At(b.entry));
    });
    std::vector<size_t> order(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].entry;
    return order;
  }

 private:
  std::string bytes_;
  std::vector<std::pair<size_t, size_t>> spans_;
};

// Columns 1..N of a remainder into Values[1..N]; columns it lacks give 0 so that no value of an
// earlier record stays in the slot. Returns how many of the N columns the remainder had.
template <typename Record>
int StoreValues(std::string_view remainder, Record& record) {
  size_t pos = 0;
  bool more = !remainder.empty();
  int found = 0;
  for (int j = 1; j <= Record::kValueCount; ++j) {
    if (!more) {
      record.Values[j] = 0.0;
      continue;
    }
    const size_t comma = remainder.find(',', pos);
    const size_t end = comma == std::string_view::npos ? remainder.size() : comma;
    record.Values[j] = NumericValue(remainder.substr(pos, end - pos));
    ++found;
    more = comma != std::string_view::npos;
    pos = end + 1;
  }
  return found;
}

template <typename Record>
void LoadOrbitLog(const std::string& path, int32_t& count, OrbitReport& report,
                  const OrbitLogTexts& texts, TelemetryStore& store, LoadListener& listener) {
  report = {};
  Remainders remainders;
  LineReader reader(path);
  count = 0;
  std::string_view line;
  while (reader.Next(line)) {
    ++count;
    const size_t comma = line.find(',');
    if (count <= store.Capacity()) {
      // A line without a comma has no time label: the slot's label is emptied, not kept.
      store.Orbit<Record>(count).TimeLabel.assign(
          comma == std::string_view::npos ? std::string_view{} : line.substr(0, comma));
    }
    remainders.Add(comma == std::string_view::npos ? line : line.substr(comma + 1));
  }

  const std::vector<size_t> order = remainders.SortedOrder();
  const size_t stored = std::min(order.size(), static_cast<size_t>(store.Capacity()));
  for (size_t k = 0; k < stored; ++k) {
    const int columns =
        StoreValues(remainders.At(order[k]), store.Orbit<Record>(static_cast<int>(k + 1)));
    if (columns < Record::kValueCount) ++report.shortEntries;
  }
  report.beyondCapacity = count > store.Capacity() ? count - store.Capacity() : 0;

  listener.CountLine(texts.kind, std::to_string(count) + texts.countMiddle + path + " found");
  if (count == 0) listener.NoTelemetry(texts.kind, texts.noTelemetry);
}

}  // namespace

void LoadWodLog(const std::string& path, TelemetryStore& store, LoadListener& listener) {
  LoadOrbitLog<WodRecord>(path, store.WodCount, store.WodLoadReport, kWodTexts, store, listener);
}

void LoadHrdLog(const std::string& path, TelemetryStore& store, LoadListener& listener) {
  LoadOrbitLog<HrdRecord>(path, store.HrdCount, store.HrdLoadReport, kHrdTexts, store, listener);
}

}  // namespace telemetry
