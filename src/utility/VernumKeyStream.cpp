/*
 * Keeps a table of 521 words that each pass() advances by one step of the lag-32 recurrence.
 * initialize seeds the table, runs the warm-up passes and discards words. next() then hands out
 * the table one word at a time and runs a pass whenever it is used up.
 */
#include "utility/VernumKeyStream.h"

namespace {

constexpr std::uint32_t kSeedMultiplier = 1566083941u;
constexpr int kBitSeededWords = 17;
constexpr int kLag = 32;

}  // namespace

void VernumKeyStream::initialize(std::uint32_t seed, int extraPasses, int discardedWords) {
  seedTable(seed);
  for (int i = 0; i < kPublishedWarmUpPasses + extraPasses; ++i) {
    pass();
  }
  // The position sits at the last word, so the next call of next() runs a pass before returning
  // anything.
  fPosition = kWordCount - 1;
  for (int i = 0; i < discardedWords; ++i) {
    next();
  }
}

std::uint32_t VernumKeyStream::next() {
  if (++fPosition >= kWordCount) {
    pass();
    fPosition = 0;
  }
  return fWords[fPosition];
}

void VernumKeyStream::seedTable(std::uint32_t seed) {
  for (int i = 0; i < kBitSeededWords; ++i) {
    std::uint32_t word = 0;
    for (int bit = 0; bit < 32; ++bit) {
      seed = seed * kSeedMultiplier + 1u;
      word = (word >> 1) | (seed & 0x80000000u);
    }
    fWords[i] = word;
  }
  fWords[16] = (fWords[16] << 23) ^ (fWords[0] >> 9) ^ fWords[15];
  for (int i = kBitSeededWords; i < kWordCount; ++i) {
    fWords[i] = (fWords[i - 17] << 23) ^ (fWords[i - 16] >> 9) ^ fWords[i - 1];
  }
}

void VernumKeyStream::pass() {
  for (int i = 0; i < kLag; ++i) {
    fWords[i] ^= fWords[i + kWordCount - kLag];
  }
  for (int i = kLag; i < kWordCount; ++i) {
    fWords[i] ^= fWords[i - kLag];
  }
}
