/*
 * Implements Pipe and DevicePath for each platform: on Windows the server end of a named pipe,
 * elsewhere a FIFO made in the temp folder.
 */
#include "PipesAndDevices.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <sys/stat.h>
#endif

#ifdef _WIN32

Pipe::Pipe(const TempFolder& /*folder*/, std::string_view name) {
  std::random_device seed;
  // A random number in the name keeps pipes of separate runs apart, since named pipes are not made
  // in the folder.
  path_ = "\\\\.\\pipe\\quolar-" + std::to_string(seed()) + "-" + std::string(name);
  handle_ = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                             4096, 0, nullptr);
  EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path_;
}

Pipe::~Pipe() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

std::string DevicePath() { return "NUL"; }

#else

Pipe::Pipe(const TempFolder& folder, std::string_view name) : path_(folder.PathOf(name)) {
  // mkfifo is expected to return 0; a failure is reported, but the test goes on.
  EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0) << path_;
}

Pipe::~Pipe() = default;

std::string DevicePath() { return "/dev/null"; }

#endif
