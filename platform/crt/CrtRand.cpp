/*
 * Steps a thread-local 32-bit linear congruential state; unsigned arithmetic wraps modulo 2^32,
 * and the result is bits 16..30.
 */
#include "platform/crt/CrtRand.h"

#include <cstdint>
#include <ctime>

namespace crt {

namespace {
thread_local std::uint32_t t_state = 1;
}

int rand() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & kRandMax);
}

void srand(unsigned int seed) { t_state = seed; }

void srandFromTime() { srand(static_cast<unsigned int>(std::time(nullptr))); }

}  // namespace crt
