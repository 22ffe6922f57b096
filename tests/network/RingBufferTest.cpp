/*
 * Tests RingBuffer against a std::deque model. 3000 seeded random steps mix in-place writes
 * through freeRegion and commitWrite, append, in-place reads through filledRegion and consume, and
 * take, checking every byte against the model and size and capacity after each step. A second test
 * asks for growth that cannot be granted and expects a refusal with the stored bytes intact.
 */
#include "network/RingBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <limits>
#include <random>
#include <vector>

namespace {
std::vector<unsigned char> contents(RingBuffer& ring) {
  // Takes every byte and appends them back, so the ring holds the same bytes afterwards, provided
  // append succeeds.
  std::vector<unsigned char> bytes(ring.size());
  ring.take(bytes.data(), bytes.size());
  ring.append(bytes.data(), bytes.size());
  return bytes;
}

// Writes in place the way a socket does: into the free region, possibly only part of it.
void writeInPlace(RingBuffer& ring, std::deque<unsigned char>& model, std::size_t n, unsigned char& next,
                  std::mt19937& random) {
  // Reserving first guarantees that the free space for n bytes exists; the loop is still needed
  // because free space may be split at the wrap.
  ASSERT_TRUE(ring.reserve(n));
  while (n > 0) {
    const std::span<unsigned char> region = ring.freeRegion();
    ASSERT_FALSE(region.empty());
    std::size_t part = std::min(n, region.size());
    // A random part from 1 to the region size imitates a socket that writes less than offered.
    part = std::uniform_int_distribution<std::size_t>(1, part)(random);
    for (std::size_t i = 0; i < part; ++i) {
      region[i] = next;
      // next wraps at 256, so the bytes repeat 0 to 255 and the model catches any that are lost,
      // doubled or reordered.
      model.push_back(next++);
    }
    ring.commitWrite(part);
    n -= part;
  }
}

void readInPlace(RingBuffer& ring, std::deque<unsigned char>& model, std::size_t n) {
  while (n > 0) {
    // The filled bytes may end at the wrap, so a single region can be shorter than n.
    const std::span<const unsigned char> region = ring.filledRegion();
    ASSERT_FALSE(region.empty());
    const std::size_t part = std::min(n, region.size());
    for (std::size_t i = 0; i < part; ++i) {
      ASSERT_EQ(region[i], model.front());
      model.pop_front();
    }
    ring.consume(part);
    n -= part;
  }
}
}  // namespace

TEST(RingBuffer, KeepsByteOrderAcrossWrapsPartialTransfersAndGrowth) {
  // The fixed seed gives the same steps on every run.
  std::mt19937 random(7);
  RingBuffer ring;
  std::deque<unsigned char> model;
  unsigned char next = 0;
  for (int step = 0; step < 3000; ++step) {
    // Amounts range from 0 to 1500, so empty transfers are tested too.
    const std::size_t amount = std::uniform_int_distribution<std::size_t>(0, 1500)(random);
    switch (random() % 4) {
      case 0:
        writeInPlace(ring, model, amount, next, random);
        break;
      case 1: {
        std::vector<unsigned char> bytes(amount);
        for (unsigned char& byte : bytes) {
          byte = next;
          model.push_back(next++);
        }
        ASSERT_TRUE(ring.append(bytes.data(), bytes.size()));
        break;
      }
      case 2:
        // Reads are capped at what the model holds, so they never ask for more than the ring has.
        readInPlace(ring, model, std::min(amount, model.size()));
        break;
      default: {
        std::vector<unsigned char> bytes(std::min(amount, model.size()));
        ring.take(bytes.data(), bytes.size());
        for (const unsigned char byte : bytes) {
          ASSERT_EQ(byte, model.front());
          model.pop_front();
        }
      }
    }
    ASSERT_EQ(ring.size(), model.size());
    ASSERT_LE(ring.size(), ring.capacity());
  }
  EXPECT_EQ(contents(ring), std::vector<unsigned char>(model.begin(), model.end()));
}

TEST(RingBuffer, RefusesImpossibleGrowthAndKeepsItsBytes) {
  RingBuffer ring;
  ASSERT_TRUE(ring.append("abc", 3));
  // The largest possible object size; the extras are SIZE_MAX, one past that size, and 500 below
  // it, and all three must be refused.
  constexpr auto kLargestObject = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());
  for (const std::size_t extra : {std::numeric_limits<std::size_t>::max(), kLargestObject + 1, kLargestObject - 500}) {
    EXPECT_FALSE(ring.reserve(extra));
    // The test relies on append refusing such a length before it reads past the 1-byte source.
    EXPECT_FALSE(ring.append("x", extra));
  }
  char bytes[3];
  // The three original bytes must still be there, in order.
  ring.take(bytes, 3);
  EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
}
