// Importing a log set again and again while it changes: the input is a list of changes to a
// real-time log and its WOD log (lines appended, the files written anew in place or renamed over,
// cut shorter), each followed by an import into one archive. At the end, the archive holds
// everything a clean import of the final files gives (every frame, with a span that takes in the
// clean one's, every entry), the newest reading of each file holds exactly the final file's
// marker lines, and importing once more adds nothing.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "FuzzSupport.h"
#include "archive/Archive.h"
#include "telemetry/UtcTime.h"

namespace {

namespace fs = std::filesystem;

constexpr double kNoon = 1488456000;  // 2017-03-02 12:00:00 UTC
// Files stay below what the digest of a reading takes whole (its first and last 16 KiB).
constexpr size_t kLargestFile = 32768;

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Take(size_t count) {
    count = std::min(count, size_ - std::min(at_, size_));
    std::string taken(reinterpret_cast<const char*>(data_) + at_, count);
    at_ += count;
    return taken;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::string MarkerLine(int tag, double time, const std::string& payload) {
  std::string line = std::to_string(tag) + ",c1," + telemetry::PlainUtcTime(time) + ",QUOLAR-1";
  for (int c = 4; c < 68; ++c) line += ",c" + std::to_string(c);
  return line + "," + payload;
}

// Lines for the two logs: marker lines of a few payloads and times (so that frames are heard
// twice and chain), WOD lines of a few labels, now and then raw bytes; the last line may stay
// without its ending.
void MakeLines(Bytes& input, int& tag, std::string& realtime, std::string& wod) {
  const int count = input.Next() % 12;
  for (int i = 0; i < count; ++i) {
    const uint8_t kind = input.Next();
    const char* ending = (kind & 0x80) ? "\r\n" : (kind & 0x40) ? "\n" : "\r";
    if (kind % 16 == 0) {
      realtime += input.Take(input.Next() % 40) + ending;
      continue;
    }
    const double time = kNoon + (input.Next() % 48) * 11.0;
    const uint8_t said = input.Next();
    const std::string payload = said % 7 == 6 ? "" : "5041" + std::to_string(said % 7);
    realtime += MarkerLine(++tag, time, payload) + ending;
    wod += telemetry::PlainUtcTime(time) + "," + std::to_string(said % 5) + ",2\r\n";
  }
  if (input.Next() % 4 == 0)
    realtime.resize(realtime.size() - std::min<size_t>(realtime.size(), 3));
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& bytes, std::ios::openmode mode) {
  std::ofstream(path, std::ios::binary | mode) << bytes;
}

// In place: the same file (and inode), its bytes written over and cut to the new length.
void WriteInPlace(const std::string& path, const std::string& bytes) {
  if (!fs::exists(path)) Write(path, "", std::ios::trunc);
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out << bytes;
  out.close();
  fs::resize_file(path, bytes.size());
}

struct Frame {
  double time;
  double last;
  std::string payload;
  std::string line;
};

std::string PayloadOf(std::string_view line) {
  size_t at = 0;
  for (int c = 0; c < 68; ++c) {
    at = line.find(',', at);
    if (at == std::string_view::npos) return {};
    ++at;
  }
  return std::string(line.substr(at, line.find(',', at) - at));
}

std::vector<Frame> Frames(archive::Archive& archive) {
  std::vector<Frame> frames;
  auto rows = archive.Db().Prepare("SELECT time, last_time, line FROM frames");
  while (rows->Step()) {
    const std::string line(rows->Bytes(2));
    frames.push_back({rows->IsNull(0) ? NAN : rows->Real(0), rows->IsNull(1) ? NAN : rows->Real(1),
                      PayloadOf(line), line});
  }
  return frames;
}

std::multiset<std::string> Entries(archive::Archive& archive) {
  std::multiset<std::string> entries;
  auto rows = archive.Db().Prepare("SELECT kind, time_label, vals FROM entries");
  while (rows->Step()) {
    entries.insert(std::to_string(rows->Integer(0)) + "|" + std::string(rows->Bytes(1)) + "|" +
                   std::string(rows->Bytes(2)));
  }
  return entries;
}

// Every frame of the clean archive is in the other: a frame with a payload within one of the same
// payload whose span takes it in, one without as the same line.
bool HoldsEveryFrame(const std::vector<Frame>& archive, const std::vector<Frame>& clean) {
  std::multiset<std::string> lines;
  for (const Frame& f : archive) {
    if (f.payload.empty() || std::isnan(f.time)) lines.insert(f.line);
  }
  for (const Frame& f : clean) {
    if (f.payload.empty() || std::isnan(f.time)) {
      const auto found = lines.find(f.line);
      if (found == lines.end()) return false;
      lines.erase(found);
      continue;
    }
    const bool within = std::any_of(archive.begin(), archive.end(), [&f](const Frame& a) {
      return a.payload == f.payload && a.time <= f.time && a.last >= f.last;
    });
    if (!within) return false;
  }
  return true;
}

// The marker lines of the newest reading of the file: its sightings, by line number, as the
// payloads of the frames they are.
std::map<int64_t, std::string> NewestSightings(archive::Archive& archive, const std::string& path) {
  std::map<int64_t, std::string> sightings;
  auto rows = archive.Db().Prepare(
      "SELECT s.line_number, f.line FROM sightings s JOIN frames f ON f.id = s.frame_id "
      "WHERE s.file_id = (SELECT id FROM files WHERE path = ? ORDER BY generation DESC LIMIT 1)");
  rows->Bind(1, std::string_view(path));
  while (rows->Step()) sightings[rows->Integer(0)] = PayloadOf(rows->Bytes(1));
  return sightings;
}

// What a clean import takes of the file: its marker lines after line 1 up to the last line ending.
std::map<int64_t, std::string> MarkerLines(const std::string& bytes) {
  // A CR as the very last byte may yet be followed by its LF: its line is held back too.
  std::string_view finished = bytes;
  if (!finished.empty() && finished.back() == '\r') finished.remove_suffix(1);
  while (!finished.empty() && finished.back() != '\n' && finished.back() != '\r') {
    finished.remove_suffix(1);
  }
  std::map<int64_t, std::string> markers;
  const auto lines = fuzz::SplitLines(finished);
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].find("QUOLAR-1") != std::string_view::npos) {
      markers[static_cast<int64_t>(i + 1)] = PayloadOf(lines[i]);
    }
  }
  return markers;
}

// A new, empty archive at path: a copy of one made once, which is far quicker than making it.
void NewArchive(const std::string& path) {
  static const std::string made = [] {
    const std::string empty = fuzz::ScratchFolder() + "/empty.sqlite";
    archive::Archive::OpenSqlite(empty, archive::IfMissing::Make);
    return empty;
  }();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  fs::copy_file(made, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzz::ScratchFolder() + "/east";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string realtime = folder + "/set_rt.log";
  const std::string wod = folder + "/set_wo.log";
  const std::string archived = fuzz::ScratchFolder() + "/archive.sqlite";
  const std::string clean = fuzz::ScratchFolder() + "/clean.sqlite";
  NewArchive(archived);
  NewArchive(clean);
  const std::string header = "DecodeErrorCount,DecodeFrequency,UTCTime,SatelliteId\r\n";
  Write(realtime, header, std::ios::trunc);
  Write(wod, "", std::ios::trunc);

  archive::ImportListener quiet;
  auto archive = archive::Archive::OpenSqlite(archived);
  Bytes input(data, size);
  int tag = 0;
  for (int change = 0; change < 8 && !input.Empty(); ++change) {
    std::string lines;
    std::string entries;
    const uint8_t what = input.Next() % 4;
    MakeLines(input, tag, lines, entries);
    std::string now = Read(realtime);
    if (what == 0) {  // appended
      now += lines;
      Write(wod, entries, std::ios::app);
    } else if (what == 1) {  // written anew in place
      now = header + lines;
      WriteInPlace(wod, entries);
    } else if (what == 2) {  // cut shorter, then appended to
      now.resize(now.size() * (input.Next() % 8) / 8);
      now += lines;
    } else {  // written anew and renamed over
      Write(folder + "/new.tmp", header + lines, std::ios::trunc);
      fs::rename(folder + "/new.tmp", realtime);
      Read(realtime).swap(now);
    }
    if (now.size() > kLargestFile) return 0;
    if (what != 3) WriteInPlace(realtime, now);
    archive->Import({folder}, {}, quiet);
  }

  const std::string path = fs::canonical(realtime).string();
  auto fresh = archive::Archive::OpenSqlite(clean);
  fresh->Import({folder}, {}, quiet);
  fuzz::Require(HoldsEveryFrame(Frames(*archive), Frames(*fresh)),
                "the archive holds every frame a clean import gives");
  const std::multiset<std::string> entries = Entries(*archive);
  for (const std::string& entry : Entries(*fresh)) {
    fuzz::Require(entries.count(entry) > 0, "the archive holds every entry a clean import gives");
  }
  fuzz::Require(NewestSightings(*archive, path) == MarkerLines(Read(realtime)),
                "the newest reading of the log holds its marker lines exactly");
  fuzz::Require(NewestSightings(*archive, path) == NewestSightings(*fresh, path),
                "the newest reading holds what a clean import reads");
  const archive::ImportSummary again = archive->Import({folder}, {}, quiet);
  fuzz::Require(again.framesNew == 0 && again.framesDuplicate == 0,
                "importing the same files again adds nothing");
  return 0;
}
