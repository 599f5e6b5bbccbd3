// The snapshot name rule on any folder and log path: no blanks, no "tavrunebin", and no longer
// than its parts.
#include "FuzzSupport.h"
#include "config/SnapshotName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t split = text.find('\0');
  const std::string imagePath(text.substr(0, split));
  const std::string logPath(split == std::string_view::npos ? std::string_view{}
                                                            : text.substr(split + 1));
  const std::string name = config::SnapshotName(imagePath, logPath);
  fuzz::Require(name.find(' ') == std::string::npos, "no blanks");
  fuzz::Require(name.find("tavrunebin") == std::string::npos, "no tavrunebin");
  fuzz::Require(name.size() <= imagePath.size() + 8 + logPath.size(), "no longer than its parts");
  return 0;
}
