// Memory while following: counted in bytes the program holds through operator new (or, under
// AddressSanitizer, by its allocator), so the figures are exact and do not depend on the
// allocator's pages or on timing.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>

#include "LogLines.h"
#include "TempFolder.h"
#include "telemetry/LogSetFollower.h"

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer its own allocator keeps the count (declared here: GCC ships no header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
long long LiveBytes() { return static_cast<long long>(__sanitizer_get_current_allocated_bytes()); }
#else
namespace {
std::atomic<long long> liveBytes{0};

std::size_t UsableSize(void* p) {
#if defined(_WIN32)
  return _msize(p);
#else
  return malloc_usable_size(p);
#endif
}
}  // namespace

long long LiveBytes() { return liveBytes; }

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  liveBytes += static_cast<long long>(UsableSize(p));
  return p;
}

// The replaced operator new takes its memory from malloc, so free is its match here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  liveBytes -= static_cast<long long>(UsableSize(p));
  std::free(p);
}
#pragma GCC diagnostic pop

void operator delete(void* p, std::size_t /*size*/) noexcept { operator delete(p); }
#endif

using namespace telemetry;

namespace {

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

std::string Frame(int n) {
  return MarkerLine({{0, std::to_string(n)},
                     {4, "17"},
                     {68,
                      "656E2D474220"
                      "4869"}}) +
         "\r\n";
}

std::string OrbitLine(int n) {
  return "2017-03-02 12:00:00," + std::to_string(n) + ",1.5,2.5,-3\r\n";
}

}  // namespace

TEST(FollowMemory, StorageGrowsWithTheRecordsReadNotWithTheTableSize) {
  const long long before = LiveBytes();
  auto store = std::make_unique<TelemetryStore>(kMaxTableSlots);
  EXPECT_LT(LiveBytes() - before, 64 << 10);
  for (int n = 1; n <= 1000; ++n) store->WritableRealtime(n).Assign(MarkerLine());
  EXPECT_LT(LiveBytes() - before, 1000 * 1024);  // a record is its line and its column ends
}

// A thousand updates on a log whose frames are past the table and whose fitter messages fill
// the diagnostic list: frames alone leave what the follower holds as it was; WOD and HRD lines
// add their remainders (which the sorted order needs) and nothing else.
TEST(FollowMemory, AThousandUpdatesKeepMemoryFlat) {
  TempFolder folder;
  std::string log = std::string(kHeaderLine) + "\r\n";
  for (int n = 1; n <= 10100; ++n) log += Frame(n);
  const std::string path = folder.Write("pass_rt.log", log);
  std::string orbit;
  for (int n = 1; n <= 50; ++n) orbit += OrbitLine(n);
  const std::string wod = folder.Write("pass_wo.log", orbit);
  const std::string hrd = folder.Write("pass_hr.log", orbit);

  auto store = std::make_unique<TelemetryStore>(100);
  LoadListener quiet;
  LogSetFollower follower(*store);
  follower.Open({path}, quiet);

  int frame = 10100;
  int line = 50;
  const auto updates = [&](int count, bool orbitLines) {
    long long orbitBytes = 0;
    for (int update = 0; update < count; ++update) {
      Append(path, Frame(++frame));
      if (orbitLines) {
        Append(wod, OrbitLine(++line));
        Append(hrd, OrbitLine(line));
        orbitBytes += 2 * static_cast<long long>(OrbitLine(line).size());
      }
      const FollowUpdate taken = follower.Poll(quiet);
      EXPECT_EQ(taken.Of(LogKind::Realtime).count, frame);
      EXPECT_EQ(taken.Of(LogKind::Wod).count, line);
    }
    return orbitBytes;
  };
  updates(20, true);  // the containers settle
  long long held = LiveBytes();
  updates(480, false);
  EXPECT_LT(LiveBytes() - held, 4096) << "frames past the table hold nothing";
  held = LiveBytes();
  const long long orbitBytes = updates(500, true);
  // the remainders with their ends and places in the order, and the containers' growth steps
  EXPECT_LT(LiveBytes() - held, 4 * orbitBytes + 64 * 1024) << "for " << orbitBytes << " bytes";
  EXPECT_EQ(store->State().Fitter.Diagnostics().size(), kDiagnosticLimit);
  EXPECT_EQ(store->StoredCount(LogKind::Realtime), 100);
}
