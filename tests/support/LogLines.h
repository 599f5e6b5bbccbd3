#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// A real-time marker line of 69 columns: column c holds "c<c>" unless given, column 3 the marker.
inline std::string MarkerLine(std::initializer_list<std::pair<int, std::string>> columns = {}) {
  std::string cells[69];
  for (int c = 0; c < 69; ++c) cells[c] = "c" + std::to_string(c);
  cells[2] = "2017-03-02 12:34:56";
  cells[3] = "QUOLAR-1";
  cells[4] = "1";
  cells[68] = "00";
  for (const auto& [c, text] : columns) cells[c] = text;
  std::string line;
  for (int c = 0; c < 69; ++c) line += (c ? "," : "") + cells[c];
  return line;
}

inline const char kHeaderLine[] = "DecodeErrorCount,DecodeFrequency,UTCTime,SatelliteId,FrameId";

// Lines joined with CR LF after each, as the receiving program writes them.
inline std::string CrLfLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Short marker lines after a header, for logs long enough to be stopped while read: record r's
// PanelVoltX (column 5) is 1000 + r.
inline std::string NumberedMarkerLines(int count) {
  std::string log = "header\n";
  for (int r = 1; r <= count; ++r) {
    log += std::to_string(r) + ",f,t,QUOLAR-1,4," + std::to_string(1000 + r) + "\n";
  }
  return log;
}
