#pragma once

#include <string>
#include <string_view>

#include "TempFolder.h"

// A pipe that no one writes to, at a path a reader can be handed: a FIFO in the folder, or on
// Windows a named pipe (those live in their own namespace). Opening it must not wait.
class Pipe {
 public:
  Pipe(const TempFolder& folder, std::string_view name);
  ~Pipe();
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  void* handle_ = nullptr;  // the named pipe's server end on Windows
};

// A device, which reads as empty: /dev/null, or NUL on Windows.
std::string DevicePath();
