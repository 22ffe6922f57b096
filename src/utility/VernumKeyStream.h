// The key stream of the play-data cipher: the 521-word M-sequence generator of the trinomial x^521 + x^32 + 1
// (32-bit words, period 2^521 - 1) with its published bit-by-bit seeding. Fixed-width words, so a key gives the
// same stream on every build.
#pragma once

#include <array>
#include <cstdint>

class VernumKeyStream {
 public:
  // Seeds the table, runs the published 3 warm-up passes plus `extraPasses`, then discards `discardedWords`.
  void initialize(std::uint32_t seed, int extraPasses, int discardedWords);
  std::uint32_t next();

 private:
  static constexpr int kWordCount = 521;
  static constexpr int kPublishedWarmUpPasses = 3;

  void seedTable(std::uint32_t seed);
  // One step of the recurrence over the whole table.
  void pass();

  std::array<std::uint32_t, kWordCount> fWords{};
  int fPosition = kWordCount - 1;
};
