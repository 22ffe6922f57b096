/*
 * Runs a table of finger releases through classifyRelease and compares both members of the result.
 * A release within 99 ms of the press sets the first member whatever its speed. A slower release
 * sets the first member only when the squared flick speed is at most 298, and the second member
 * above 305. The largest velocities check that the squares do not wrap.
 */
#include <gtest/gtest.h>

#include "selectMusic/ReleaseGesture.h"

namespace musicSelect {
namespace {

TEST(ReleaseGestureTest, QuickOrSlowReleasesDecideAndFastOnesFlick) {
  // Each release time is this press time plus the hold, so only the gap between the two matters.
  constexpr std::int32_t kDown = 10'000'000;
  const struct {
    const char* release;
    std::int32_t held, fx, fy;
    ReleaseGesture meaning;
  } cases[] = {
      {"slow, held long", 500, 10, 10, {true, false}},            // speed^2 200
      {"just under the flick speed", 500, 17, 3, {true, false}},  // 298
      {"just over the flick speed", 500, 17, -4, {false, true}},  // 305
      {"held long, fast", 100, -300, 0, {false, true}},
      {"quick and fast", 99, 300, 0, {true, true}},
      {"quick and still", 0, 0, 0, {true, false}},
      // Squares beyond 32 bits: a 32-bit square of 46341 already wraps negative.
      {"very fast", 300, 46341, 0, {false, true}},
      {"fastest possible", 300, INT32_MIN, INT32_MIN, {false, true}},
      {"fast straight down", 300, 0, 70000, {false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    // Held 99 ms keeps the first member set even at speed 300, while 100 ms clears it.
    EXPECT_EQ(classifyRelease(kDown + c.held, kDown, c.fx, c.fy), c.meaning);
  }
}

}  // namespace
}  // namespace musicSelect
