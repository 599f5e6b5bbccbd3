/*
 * Appends texts into large char blocks and records block, offset and length for each one, so At
 * returns a view that stays valid until Clear.
 */
#include "TextBlocks.h"

#include <algorithm>
#include <cstring>

namespace telemetry {

void TextBlocks::Clear() {
  blocks_.clear();
  spans_.clear();
  used_ = room_ = 0;
}

void TextBlocks::Append(std::string_view text) {
  // A new block is taken when the text does not fit in the room left, and the unused end of the
  // old block is abandoned.
  if (blocks_.empty() || room_ - used_ < text.size()) {
    room_ = std::max(kBlockBytes, text.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
    used_ = 0;
  }
  // An empty text copies nothing but still gets a span of length 0, so indexes match append order.
  if (!text.empty()) std::memcpy(blocks_.back().get() + used_, text.data(), text.size());
  spans_.push_back(
      {static_cast<uint32_t>(blocks_.size() - 1), static_cast<uint32_t>(used_), text.size()});
  used_ += text.size();
}

std::string_view TextBlocks::At(size_t index) const {
  const Span& span = spans_[index];
  return {blocks_[span.block].get() + span.offset, span.length};
}

}  // namespace telemetry
