// The last five samples of one input slot and the velocity at each, from which the slot's velocity and flick
// vector (the strongest recent velocity, used to scroll lists) are taken.
#pragma once

#include <array>
#include <cstdint>

#include "userInputManagement/UserInputSample.h"

namespace userInputManagement {

class UserInputHistory {
 public:
  static constexpr int kLength = 5;

  // Stores the sample after the newest one, overwriting the oldest.
  void addSample(const UserInputSample& sample);
  // Velocity of the newest sample, in pixels per second, measured from the oldest sample of the stroke.
  void updateVelocity();
  // The stored velocity with the largest length (the earlier ring index wins ties).
  void getFlickVector(std::int32_t& vx, std::int32_t& vy) const;
  // Forgets every sample and velocity; the ring position stays.
  void reset();

  std::int32_t newestVx() const { return fVx[fNewest]; }
  std::int32_t newestVy() const { return fVy[fNewest]; }
  const UserInputSample& newest() const { return fSamples[fNewest]; }

 private:
  std::size_t strokeStart() const;

  std::array<UserInputSample, kLength> fSamples{};
  std::size_t fNewest = kLength - 1;  // so the first sample goes to index 0
  std::array<std::int32_t, kLength> fVx{};
  std::array<std::int32_t, kLength> fVy{};
};

}  // namespace userInputManagement
