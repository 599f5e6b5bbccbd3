#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// The window's own state, alive for the whole run.
struct ViewerState {
  int16_t SelectedField = 0;
  std::string ImagePath;              // folder text that snapshot names start with
  std::vector<std::string> FileList;  // the real-time logs chosen last, in list order
};

}  // namespace viewer
