// FileAccess on Windows: the same promises as FileAccess.cpp with the platform's own calls.
#include <windows.h>

#include <algorithm>

#include "FileAccess.h"

namespace telemetry {
namespace {

std::wstring Wide(const std::string& utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
  }
  return wide;
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Only disk files: a folder does not open without backup semantics, and a pipe or a device
// (NUL, CON) is closed again before anything is read. Others may go on writing, renaming or
// deleting the file while it is open, as they may on Linux.
HANDLE OpenDiskFile(const std::string& path, DWORD access) {
  if (path.empty()) return INVALID_HANDLE_VALUE;
  const HANDLE handle = CreateFileW(Wide(path).c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

std::optional<FileStatus> StatusOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileStatus{(static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                    {info.dwVolumeSerialNumber,
                     (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow}};
}

}  // namespace

RegularFile::RegularFile(const std::string& path) {
  const HANDLE handle = OpenDiskFile(path, GENERIC_READ);
  if (handle != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<intptr_t>(handle);
}

void RegularFile::Close() {
  if (handle_ >= 0) CloseHandle(AsHandle(handle_));
  handle_ = -1;
}

size_t RegularFile::Read(char* buffer, size_t size) {
  if (handle_ < 0) return 0;
  DWORD got = 0;
  const DWORD ask = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!ReadFile(AsHandle(handle_), buffer, ask, &got, nullptr)) return 0;
  return got;
}

size_t RegularFile::ReadAt(uint64_t offset, char* buffer, size_t size) {
  if (handle_ < 0) return 0;
  const HANDLE handle = AsHandle(handle_);
  LARGE_INTEGER here{};
  LARGE_INTEGER nowhere{};
  if (!SetFilePointerEx(handle, nowhere, &here, FILE_CURRENT)) return 0;
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) return 0;
  size_t got = 0;
  while (got < size) {
    const size_t more = Read(buffer + got, size - got);
    if (more == 0) break;
    got += more;
  }
  SetFilePointerEx(handle, here, nullptr, FILE_BEGIN);
  return got;
}

bool RegularFile::Seek(uint64_t offset) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(offset);
  return handle_ >= 0 && SetFilePointerEx(AsHandle(handle_), position, nullptr, FILE_BEGIN);
}

std::optional<FileStatus> RegularFile::Status() const {
  if (handle_ < 0) return std::nullopt;
  return StatusOfHandle(AsHandle(handle_));
}

std::optional<FileStatus> StatusOf(const std::string& path) {
  // Attributes first, so that a pipe's name is never opened (that would take its instance).
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  if (path.empty() ||
      !GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &attributes) ||
      (attributes.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return std::nullopt;
  }
  const HANDLE handle = OpenDiskFile(path, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileStatus> status = StatusOfHandle(handle);
  CloseHandle(handle);
  return status;
}

}  // namespace telemetry
