/*
 * Replaces the global operator new and delete with versions that keep a running total of the bytes
 * asked for, headers left out, and the highest total reached. HeapPeak reads both figures.
 * Constructing one pulls the shared peak down to the current total, so a second one made during a
 * measurement resets the first one's mark.
 */
#include "bench/support/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Every block carries its size in front, so delete can count it back.
// Atomic: the operations measured make calls on several threads.
constexpr size_t kHeader = alignof(std::max_align_t);
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void* CountedAllocate(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &size, sizeof size);
  size_t live = liveBytes.fetch_add(size) + size;
  size_t peak = peakBytes.load();
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
  // has stored one at least as high.
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* pointer) {
  if (!pointer) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  size_t size;
  std::memcpy(&size, block, sizeof size);
  liveBytes -= size;
  std::free(block);
}

}  // namespace

namespace bench {

HeapPeak::HeapPeak() : start_(liveBytes.load()) {
  peakBytes = start_;
}

size_t HeapPeak::Bytes() const {
  return peakBytes - start_;
}

}  // namespace bench

void* operator new(size_t size) {
  return CountedAllocate(size);
}
void* operator new[](size_t size) {
  return CountedAllocate(size);
}
void operator delete(void* pointer) noexcept {
  CountedFree(pointer);
}
void operator delete[](void* pointer) noexcept {
  CountedFree(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
  CountedFree(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
  CountedFree(pointer);
}
