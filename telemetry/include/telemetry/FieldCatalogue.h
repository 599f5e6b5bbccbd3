#pragma once

#include <span>
#include <string_view>

namespace telemetry {

enum class FieldSource { Realtime, Hrd, Wod, None };

struct FieldEntry {
  int index;
  std::string_view caption;
  std::string_view unit;  // empty for most fields
  FieldSource source;
  int element;  // element of Fields or Values; -1 when the field has no source
};

// Every selectable telemetry field, keyed by selector index (0..68, 85..91, 94, 97, 100..120).
class FieldCatalogue {
 public:
  static std::span<const FieldEntry> Entries();
  static const FieldEntry* Find(int index);
  static std::string_view Caption(int index);  // empty when the index has no entry
  static std::string_view Unit(int index);
  // Indices in the order their captions are written into the window at start-up.
  static std::span<const int> InitialisationOrder();
};

}  // namespace telemetry
