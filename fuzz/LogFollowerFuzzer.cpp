// Following on any bytes: the input is a log set's files written in pieces (the first byte
// sets the piece lengths); after every poll the tables equal a one-pass read of what the files
// hold up to their last sure line ending, and each poll reads only the bytes appended.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogSetFollower.h"

namespace {

using namespace telemetry;

std::string_view Finished(std::string_view text) {
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size())) return text.substr(0, i + 1);
  }
  return {};
}

std::string Folder(const char* name) {
  const std::string folder = fuzz::ScratchFolder() + "/" + name;
  std::filesystem::create_directories(folder);
  return folder;
}

void Write(const std::string& folder, const std::string& bytes, bool append) {
  for (const char* name : {"/set_rt.log", "/set_wo.log", "/set_hr.log"}) {
    std::ofstream out(folder + name, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    out << bytes;
  }
}

// The followed tables keep the newest records once full: slot n of the followed store is slot
// Dropped + n of a read into a table large enough for everything.
bool SameTables(const TelemetryStore& followed, const TelemetryStore& whole) {
  for (const LogKind log : {LogKind::Realtime, LogKind::Wod, LogKind::Hrd}) {
    if (followed.Count(log) != whole.Count(log) ||
        followed.StoredCount(log) != std::min(followed.Capacity(), whole.Count(log))) {
      return false;
    }
  }
  const int realtimeShift = followed.Dropped(LogKind::Realtime);
  for (int n = 1; n <= followed.StoredCount(LogKind::Realtime); ++n) {
    for (int c = 0; c < kRealtimeFieldCount; ++c) {
      if (followed.Realtime(n).Field(c) != whole.Realtime(realtimeShift + n).Field(c)) {
        return false;
      }
    }
  }
  for (const LogKind log : {LogKind::Wod, LogKind::Hrd}) {
    const int shift = followed.Dropped(log);
    for (int n = 1; n <= followed.StoredCount(log); ++n) {
      const EntryRecord a = followed.Entry(log, n);
      const EntryRecord b = whole.Entry(log, shift + n);
      if (a.TimeLabel != b.TimeLabel || !std::ranges::equal(a.Values, b.Values)) return false;
    }
  }
  return followed.State().Report(LogKind::Wod).shortLines ==
             whole.State().Report(LogKind::Wod).shortLines &&
         followed.State().Report(LogKind::Realtime).skippedLines ==
             whole.State().Report(LogKind::Realtime).skippedLines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t step = std::max<size_t>(1 + data[0] % 64, text.size() / 24);  // 24 polls at most
  static const std::string live = Folder("live");
  static const std::string copy = Folder("copy");
  Write(live, "", false);
  static auto* store = new TelemetryStore(16);       // small, so that lines pass the table
  static auto* fresh = new TelemetryStore(1 << 17);  // holds every line of an input
  LoadListener quiet;
  store->State().ResetCounts();
  LogSetFollower follower(*store);
  follower.Open({live + "/set_rt.log"}, quiet);

  for (size_t written = 0; written < text.size();) {
    const std::string piece(text.substr(written, step));
    Write(live, piece, true);
    written += piece.size();
    const FollowUpdate update = follower.Poll(quiet);
    fuzz::Require(update.bytesRead == 3 * piece.size(), "a poll reads the bytes appended");
    Write(copy, std::string(Finished(text.substr(0, written))), false);
    fresh->State().ResetCounts();
    ReadLogSet({copy + "/set_rt.log"}, *fresh, quiet);
    fuzz::Require(SameTables(*store, *fresh), "following gives what one read gives");
  }
  return 0;
}
