/*
 * Checks that crt::rand after crt::srand(1) gives a fixed five-value sequence, and that the
 * generator state is kept per thread: a new thread starts as if seeded with 1, and its draws leave
 * the calling thread's position alone.
 */
#include "platform/crt/CrtRand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<int> firstValues(std::size_t count) {
  std::vector<int> values;
  for (std::size_t i = 0; i < count; ++i) values.push_back(crt::rand());
  return values;
}

const std::vector<int> kSeedOne = {41, 18467, 6334, 26500, 19169};

TEST(CrtRand, SeedOneGivesTheClassicSequence) {
  crt::srand(1);
  EXPECT_EQ(firstValues(5), kSeedOne);
}

TEST(CrtRand, EveryThreadStartsAtSeedOneWithItsOwnState) {
  crt::srand(999);
  const std::vector<int> mainSequence = firstValues(4);
  crt::srand(999);
  // Two draws here, so the next two must equal mainSequence[2] and mainSequence[3] if the thread's
  // five draws did not touch this state.
  crt::rand();
  crt::rand();
  std::vector<int> inThread;
  std::thread([&inThread] { inThread = firstValues(5); }).join();
  EXPECT_EQ(inThread, kSeedOne);
  // The thread's draws did not advance this thread's sequence.
  EXPECT_EQ(firstValues(2), std::vector<int>(mainSequence.begin() + 2, mainSequence.end()));
}

}  // namespace
