// The classic C runtime's 15-bit pseudo-random generator (seed × 214013 + 2531011, bits 16..30), so that a play's
// random choices (colour sides, lanes, the computer player's plans) come out the same from the same seed on every
// machine. Every thread has its own state, which starts as if seeded with 1.
#pragma once

namespace crt {

constexpr int kRandMax = 32767;

// The next value of this thread's sequence, 0..kRandMax.
int rand();
void srand(unsigned int seed);
// Seeds this thread's sequence with the current time in seconds.
void srandFromTime();

}  // namespace crt
