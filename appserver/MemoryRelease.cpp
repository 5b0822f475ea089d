#include "appserver/MemoryRelease.h"

#include <malloc.h>

#include <mutex>

namespace mac::appserver {

namespace {

// The allocator's own default; setting it fixes it there.
constexpr int kOwnPagesFromBytes = 128 * 1024;

}  // namespace

void KeepLargeBlocksApart() {
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, kOwnPagesFromBytes); });
}

void GiveBackFreeMemory() { malloc_trim(0); }

}  // namespace mac::appserver
