#pragma once

#include <string>
#include <string_view>

// A fresh folder for one test, removed afterwards. Its path never holds the kind code "rt", so
// sibling paths derive only from the file names a test chooses.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Writes bytes exactly as given and returns the file's full path. Names are UTF-8.
  std::string Write(std::string_view name, std::string_view bytes) const;
  std::string PathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};
