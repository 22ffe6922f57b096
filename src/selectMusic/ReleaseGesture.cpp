#include "selectMusic/ReleaseGesture.h"

namespace musicSelect {

namespace {
constexpr std::int64_t kQuickReleaseMilliseconds = 100;
constexpr std::uint64_t kFlickSpeedSquared = 300;
}  // namespace

ReleaseGesture classifyRelease(std::int32_t now, std::int32_t downTime, std::int32_t flickX, std::int32_t flickY) {
  // Each square is at most 2^62, so their sum fits an unsigned 64-bit value.
  const auto square = [](std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v) * v); };
  const bool fast = square(flickX) + square(flickY) >= kFlickSpeedSquared;
  const bool quick = static_cast<std::int64_t>(now) - downTime < kQuickReleaseMilliseconds;
  return {quick || !fast, fast};
}

}  // namespace musicSelect
