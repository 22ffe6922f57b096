// A small fixed-seed generator (xorshift32) for decoration and noise: the same sequence on every
// machine and every build, unlike the standard library's distributions.
#pragma once

#include <cstdint>

class DeterministicRandom {
 public:
  explicit DeterministicRandom(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}

  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [0, 1).
  double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
  // Uniform in [-1, 1).
  double signedUniform() { return uniform() * 2.0 - 1.0; }

 private:
  std::uint32_t state_;
};
