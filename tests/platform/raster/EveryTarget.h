// The row loops and blur passes are compiled for several instruction sets; the CPU picks one. Tests of their edge
// cases run on every one this CPU has, so that the narrower ones (and the plain loads that AddressSanitizer sees)
// are checked too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include <hwy/targets.h>

namespace raster::testing {

template <typename Check>
void onEveryTarget(const Check& check) {
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    SCOPED_TRACE(hwy::TargetName(target));
    hwy::SetSupportedTargetsForTest(target);
    check();
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace raster::testing
