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
    : LineReader(path, cursor, unfinished, 0) {}

LineReader::LineReader(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
                       uint64_t maxLineBytes)
    : cursor_(&cursor),
      unfinished_(unfinished),
      maxLineBytes_(maxLineBytes),
      file_(std::make_unique<RegularFile>(path)) {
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

void LineReader::Restart() {
  if (!file_->IsOpen()) return;
  const std::optional<FileIdentity> identity = cursor_->identity;
  *cursor_ = {};
  cursor_->identity = identity;
  restarted_ = true;
  eof_ = false;
  begin_ = end_ = 0;
  if (!file_->Seek(0)) file_->Close();
}

bool LineReader::BytesAt(uint64_t offset, size_t size, std::string& bytes) {
  bytes.resize(size);
  bytes.resize(file_->IsOpen() ? file_->ReadAt(offset, bytes.data(), size) : 0);
  return bytes.size() == size;
}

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
  overlong_ = false;
  if (!file_->IsOpen()) return false;
  const bool holdBack = unfinished_ == UnfinishedLine::HoldBack;
  size_t scan = begin_;
  uint64_t dropped = 0;  // bytes of a line over the limit let go already
  const auto tooLong = [&](size_t held) {
    return maxLineBytes_ > 0 && dropped + held > maxLineBytes_;
  };
  const auto take = [&](size_t lineEnd) {
    overlong_ = tooLong(lineEnd - begin_);
    line = overlong_ ? std::string_view()
                     : std::string_view(buffer_.data() + begin_, lineEnd - begin_);
    ++cursor_->linesTaken;
  };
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
      if (data[i] == '\r' && i + 1 == end_ && holdBack) {  // LF may yet come
        if (dropped > 0) break;
        return false;
      }
      take(i);
      size_t next = i + 1;
      if (data[i] == '\r' && next < end_ && data[next] == '\n') ++next;
      begin_ = next;
      return true;
    }
    if (tooLong(end_ - begin_)) {  // let go of what is held: the line is passed over
      dropped += end_ - begin_;
      begin_ = end_;
      i = end_;
    }
    const size_t offset = i - begin_;
    if (!Fill()) {
      if (holdBack || (end_ == begin_ && dropped == 0)) {
        if (dropped > 0) break;
        return false;
      }
      take(end_);  // last line, no ending
      begin_ = end_;
      return true;
    }
    scan = begin_ + offset;
  }
  // An unfinished line over the limit, held back: the next reader starts at its start again.
  cursor_->readOffset -= dropped + (end_ - begin_);
  begin_ = end_;
  eof_ = true;
  if (!file_->Seek(cursor_->readOffset)) file_->Close();
  return false;
}

}  // namespace telemetry
