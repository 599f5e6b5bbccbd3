#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace telemetry {

// Texts kept one after another in blocks of a megabyte (a longer text in a block of its own),
// so that keeping more never moves or copies those already kept.
class TextBlocks {
 public:
  size_t Size() const { return spans_.size(); }
  void Clear();
  void Append(std::string_view text);
  std::string_view At(size_t index) const;

 private:
  static constexpr size_t kBlockBytes = size_t{1} << 20;
  struct Span {
    uint32_t block;
    uint32_t offset;
    uint64_t length;
  };
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0;  // bytes of the last block taken
  size_t room_ = 0;  // bytes of the last block
  std::vector<Span> spans_;
};

}  // namespace telemetry
