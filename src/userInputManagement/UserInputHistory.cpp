/*
 * Keeps a ring of five samples with a velocity stored beside each one. addSample advances fNewest.
 * updateVelocity measures the newest sample against the first stroke sample found from the oldest
 * end. getFlickVector picks the longest stored velocity. reset clears the samples back to kNoTime,
 * so none of them counts as a stroke start any more.
 */
#include "userInputManagement/UserInputHistory.h"

#include <algorithm>
#include <limits>

#include "userInputManagement/UserInputStatus.h"

namespace userInputManagement {

namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;

// Pixels per second between two samples; 0 when they share a time. Clamped, as hostile positions could overflow.
std::int32_t speed(std::int32_t from, std::int32_t to, std::int64_t elapsed) {
  if (elapsed == 0) return 0;
  const std::int64_t value = (static_cast<std::int64_t>(to) - from) * kMillisecondsPerSecond / elapsed;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The squares are taken in 64 bits: each is at most 2^62, so their sum fits an unsigned 64-bit
// value.
std::uint64_t squaredLength(std::int32_t vx, std::int32_t vy) {
  const auto square = [](std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v) * v); };
  return square(vx) + square(vy);
}

// Up and none samples, and cleared samples without a time, cannot start a stroke.
bool startsStroke(const UserInputSample& sample) {
  return sample.state != UserInputStatus::kUp && sample.state != UserInputStatus::kNone &&
         sample.time != UserInputSample::kNoTime;
}

}  // namespace

void UserInputHistory::addSample(const UserInputSample& sample) {
  fNewest = (fNewest + 1) % kLength;
  fSamples[fNewest] = sample;
}

std::size_t UserInputHistory::strokeStart() const {
  // The scan starts at the oldest slot; if no sample qualifies, the loop wraps back to that slot
  // after kLength steps.
  std::size_t index = (fNewest + 1) % kLength;
  for (int step = 0; step < kLength; ++step) {
    if (startsStroke(fSamples[index])) return index;
    index = (index + 1) % kLength;
  }
  return index;  // back at the oldest sample
}

void UserInputHistory::updateVelocity() {
  const UserInputSample& from = fSamples[strokeStart()];
  const UserInputSample& to = fSamples[fNewest];
  // Example: a down at time 100 with x 10, then a move at 110 with x 15, gives 5 * 1000 / 10 = 500
  // pixels per second; the down on its own gives 0.
  const std::int64_t elapsed = static_cast<std::int64_t>(to.time) - from.time;
  fVx[fNewest] = speed(from.x, to.x, elapsed);
  fVy[fNewest] = speed(from.y, to.y, elapsed);
}

void UserInputHistory::getFlickVector(std::int32_t& vx, std::int32_t& vy) const {
  std::size_t strongest = 0;
  for (std::size_t k = 1; k < kLength; ++k) {
    if (squaredLength(fVx[k], fVy[k]) > squaredLength(fVx[strongest], fVy[strongest])) strongest = k;
  }
  vx = fVx[strongest];
  vy = fVy[strongest];
}

void UserInputHistory::reset() {
  fSamples.fill(UserInputSample{});
  fVx.fill(0);
  fVy.fill(0);
}

}  // namespace userInputManagement
