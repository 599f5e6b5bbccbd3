/*
 * Parses a channels file of [name] sections with unit and expr keys into definitions, where each
 * came from, and faults, and writes definitions back in the same form. ChannelsParser is fed raw
 * lines in order through Line, which counts lines and builds one section at a time. FinishSection
 * turns a finished section into a definition, or into a fault when it has no expr line. Result
 * must be called last, on an rvalue, because it closes the final section and moves the collected
 * text out. ReadChannelsFile runs the parser over a file and hands its result to BuildChannelSet.
 */
#include "channels/ChannelsFile.h"

#include "ExpressionText.h"
#include "telemetry/EscapedText.h"
#include "telemetry/LineReader.h"
#include "telemetry/TextTrim.h"

namespace channels {
namespace {

// Escapes the text and wraps it in double quotes for a message.
std::string Quoted(std::string_view text) { return "\"" + telemetry::Escaped(text) + "\""; }

}  // namespace

// Records a fault against the line just counted, number_.
void ChannelsParser::Fault(std::string what, int column) {
  text_.faults.push_back({ChannelFault::Part::Line, number_, column, std::move(what)});
}

void ChannelsParser::FinishSection() {
  if (inSection_) {
    if (hasExpression_) {
      text_.definitions.push_back(std::move(current_));
      text_.places.push_back(place_);
    } else {
      // The fault points at the section's header line with column 0, so DescribeFaults prints no
      // column for it.
      text_.faults.push_back(
          {ChannelFault::Part::Line, place_.sectionLine, 0,
           "[" + telemetry::Escaped(current_.name) + "] has no expr = ... line"});
    }
  }
  // Every flag is cleared, inBadSection_ included, so the next section starts clean whether its
  // header is good or bad.
  inSection_ = inBadSection_ = hasExpression_ = hasUnit_ = false;
  current_ = {};
  place_ = {};
}

void ChannelsParser::Line(std::string_view raw) {
  ++number_;
  const std::string_view line = telemetry::TrimBlanksAndTabs(raw);
  // Blank and comment lines are skipped but still counted, so later line numbers match the file.
  if (line.empty() || line.front() == '#' || line.front() == ';') return;

  if (line.front() == '[') {
    // Any header closes the section before it, even a malformed one.
    FinishSection();
    if (line.back() != ']' || line.size() < 2) {
      // "[Speed" marks the section bad, so its keys are then skipped without faults of their own.
      inBadSection_ = true;
      return Fault("a section name needs a closing \"]\"");
    }
    inSection_ = true;
    current_.name = std::string(telemetry::TrimBlanksAndTabs(line.substr(1, line.size() - 2)));
    place_.sectionLine = number_;
    return;
  }

  const size_t equals = line.find('=');
  // A line without "=" is faulted even inside a bad section, because this check comes before the
  // inBadSection_ test.
  if (equals == std::string_view::npos) return Fault("expected key = value or [channel]");
  if (inBadSection_) return;
  if (!inSection_) return Fault("a key before the first [channel] section");
  // Keys are compared lower-cased, so "EXPR" works; the value keeps its case.
  const std::string key =
      telemetry::AsciiLower(telemetry::TrimBlanksAndTabs(line.substr(0, equals)));
  const std::string_view value = telemetry::TrimBlanksAndTabs(line.substr(equals + 1));
  // given points at the recognised key's flag, so one check catches a repeated unit and a repeated
  // expr alike.
  bool* given = key == "expr" ? &hasExpression_ : key == "unit" ? &hasUnit_ : nullptr;
  if (given == nullptr) return Fault("unknown key " + Quoted(key) + " (unit or expr)");
  if (*given) {
    return Fault(telemetry::Escaped(key) + " is given twice in [" +
                 telemetry::Escaped(current_.name) + "]");
  }
  *given = true;
  if (key == "unit") {
    current_.unit = std::string(value);
    return;
  }
  current_.expression = std::string(value);
  place_.expressionLine = number_;
  // The column is measured in the untrimmed line: in "  expr = a+b" the value starts at byte 9,
  // which is column 10.
  place_.expressionColumn = detail::ColumnOf(raw, static_cast<size_t>(value.data() - raw.data()));
}

ChannelsText ChannelsParser::Result() && {
  FinishSection();
  return std::move(text_);
}

// Sections are separated by a blank line, and the unit line is left out when the unit is empty.
std::string FormatChannelsFile(std::span<const ChannelDefinition> definitions) {
  std::string text;
  for (const ChannelDefinition& definition : definitions) {
    if (!text.empty()) text += '\n';
    text += "[" + definition.name + "]\n";
    if (!definition.unit.empty()) text += "unit = " + definition.unit + "\n";
    text += "expr = " + definition.expression + "\n";
  }
  return text;
}

std::string DescribeFaults(const std::string& path, const std::vector<ChannelFault>& faults) {
  const size_t slash = path.find_last_of('/');
  const std::string name =
      telemetry::Escaped(slash == std::string::npos ? path : path.substr(slash + 1));
  std::string text;
  for (const ChannelFault& fault : faults) {
    if (!text.empty()) text += '\n';
    text += name + " line " + std::to_string(fault.line);
    if (fault.column > 0) text += " column " + std::to_string(fault.column);
    text += ": " + fault.what;
  }
  return text;
}

ChannelsLoad ReadChannelsFile(const std::string& path) {
  telemetry::LineReader reader(path);
  // An unreadable file sets only load.error.
  if (!reader.IsOpen()) {
    ChannelsLoad load;
    load.error = "cannot read " + telemetry::Escaped(path);
    return load;
  }
  ChannelsParser parser;
  std::string_view line;
  while (reader.Next(line)) parser.Line(line);
  return BuildChannelSet(std::move(parser).Result());
}

}  // namespace channels
