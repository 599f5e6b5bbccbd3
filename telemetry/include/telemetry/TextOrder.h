#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telemetry {

// The order of the sorted lists (sort buffer and file list): ascending by bytes with ASCII letters
// compared without regard to case, so "," and "." come before digits and digits before letters.
bool TextLess(std::string_view a, std::string_view b);

// The first eight bytes as TextLess compares them, packed so that a smaller key means an earlier
// text; equal keys need TextLess to decide. Lets long lists sort on integers first.
uint64_t TextOrderKey(std::string_view text);

// Sorts paths as the file list keeps them; equal entries keep their relative order.
void SortAsFileList(std::vector<std::string>& paths);

}  // namespace telemetry
