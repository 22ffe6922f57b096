// Replaces the global operator new and delete of this test program with malloc and free, so that a test can make
// one allocation throw. The flag is per thread: the kit's platform thread allocates meanwhile and is left alone.
#include "utility/button/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool t_failNext = false;
}  // namespace

void failNextAllocation() { t_failNext = true; }

void* operator new(std::size_t size) {
  if (t_failNext) {
    t_failNext = false;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// The other forms go through the two above, so that every pointer is freed by the allocator that made it.
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
