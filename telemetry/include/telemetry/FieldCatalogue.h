#pragma once

#include <span>
#include <string>
#include <string_view>

#include "telemetry/LogKind.h"

namespace telemetry {

struct FieldEntry {
  int index;  // the selector index
  std::string_view caption;
  std::string_view unit;  // empty for most fields
  LogKind log;            // the log whose records hold the field (and whose count it shows)
  int element;            // element of Fields or Values; -1 when the field has no value
  bool charted;           // whether the field chart draws it: not the payload, not the WOD time
  bool text = false;      // its value is a text (a time, a name, the payload), not a number
};

// Every selectable telemetry field, keyed by selector index (0..68, 85..91, 94, 97, 100..120).
// The one place that says which log and which element an index means.
class FieldCatalogue {
 public:
  static std::span<const FieldEntry> Entries();
  // Tests only, after AddLogTypeForTests: the fields of a further log (their texts must outlive
  // the program).
  static void AddEntriesForTests(std::span<const FieldEntry> entries);
  static const FieldEntry* Find(int index);
  static std::string_view Caption(int index);  // empty when the index has no entry
  static std::string_view Unit(int index);

  // A field's name for files and command lines: the caption for real-time fields,
  // "WOD:<caption>" and "HRD:<caption>" for the others (their captions repeat across logs).
  static std::string QualifiedName(const FieldEntry& entry);
  // The field of a qualified name, or nullptr.
  static const FieldEntry* FindByName(std::string_view name);
};

}  // namespace telemetry
