#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telemetry {

// The order of the sorted lists (sort buffer and file list): ascending by bytes with ASCII letters
// compared without regard to case, so "," and "." come before digits and digits before letters.
bool TextLess(std::string_view a, std::string_view b);

// Sorts paths as the file list keeps them; equal entries keep their relative order.
void SortAsFileList(std::vector<std::string>& paths);

}  // namespace telemetry
