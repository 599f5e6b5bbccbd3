#include "telemetry/LineReader.h"

#include <algorithm>
#include <cstring>

#include "FileAccess.h"

namespace telemetry {
namespace {

constexpr size_t kChunk = 1 << 16;

}  // namespace

LineReader::LineReader(const std::string& path)
    : LineReader(path, ownCursor_, UnfinishedLine::Take) {}

LineReader::LineReader(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished)
    : cursor_(&cursor), unfinished_(unfinished), file_(std::make_unique<RegularFile>(path)) {
  if (!file_->IsOpen()) return;
  const std::optional<FileStatus> status = file_->Status();
  if (!status) {
    file_->Close();
    return;
  }
  if (cursor.identity &&
      (*cursor.identity != status->identity || status->size < cursor.readOffset)) {
    cursor = {};
    restarted_ = true;
  }
  cursor.identity = status->identity;
  if (!file_->Seek(cursor.readOffset)) {
    file_->Close();
    return;
  }
  buffer_.resize(std::max(kChunk, cursor.pending.size() * 2));
  std::memcpy(buffer_.data(), cursor.pending.data(), cursor.pending.size());
  end_ = cursor.pending.size();
  cursor.pending.clear();
}

LineReader::~LineReader() {
  // What was read but not taken waits in the cursor for the next reader.
  if (file_->IsOpen()) cursor_->pending.assign(buffer_.data() + begin_, end_ - begin_);
}

bool LineReader::IsOpen() const { return file_->IsOpen(); }

bool LineReader::Fill() {
  if (eof_ || !file_->IsOpen()) return false;
  if (begin_ > 0) {  // move the unread tail to the front before reading more
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() - end_ < kChunk / 2) buffer_.resize(buffer_.size() * 2);
  const size_t got = file_->Read(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) {
    eof_ = true;  // end of file or a read error: either way nothing more comes
    return false;
  }
  end_ += got;
  bytesRead_ += got;
  cursor_->readOffset += got;
  return true;
}

bool LineReader::Next(std::string_view& line) {
  if (!file_->IsOpen()) return false;
  const bool holdBack = unfinished_ == UnfinishedLine::HoldBack;
  size_t scan = begin_;
  for (;;) {
    const char* data = buffer_.data();
    size_t i = scan;
    while (i < end_ && data[i] != '\r' && data[i] != '\n') ++i;
    if (i < end_) {
      // A CR at the very end of the data may be the first half of CR LF: look further first.
      if (data[i] == '\r' && i + 1 == end_ && !eof_) {
        const size_t offset = i - begin_;
        if (Fill()) {
          scan = begin_ + offset;
          continue;
        }
        i = begin_ + offset;
        data = buffer_.data();
      }
      if (data[i] == '\r' && i + 1 == end_ && holdBack) return false;  // LF may yet come
      line = std::string_view(data + begin_, i - begin_);
      size_t next = i + 1;
      if (data[i] == '\r' && next < end_ && data[next] == '\n') ++next;
      begin_ = next;
      ++cursor_->linesTaken;
      return true;
    }
    const size_t offset = i - begin_;
    if (!Fill()) {
      if (end_ == begin_ || holdBack) return false;
      line = std::string_view(buffer_.data() + begin_, end_ - begin_);  // last line, no ending
      begin_ = end_;
      ++cursor_->linesTaken;
      return true;
    }
    scan = begin_ + offset;
  }
}

}  // namespace telemetry
