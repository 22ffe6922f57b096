// Reference pictures of the rasteriser's tests: PNG files in tests/platform/raster/reference, made by a known-good
// build, that later output is compared with pixel by pixel.
#pragma once

#include <optional>
#include <string>

#include "platform/raster/Surface.h"

namespace raster::testing {

// The picture of that name (without ".png"); nothing when the file is missing or unreadable.
std::optional<Surface> loadReference(const std::string& name);

// Writes `surface` as <name>.png into the test's working folder, to look at or to adopt as a new reference.
// The path written; empty on failure.
std::string writeActual(const std::string& name, const Surface& surface);

// The largest difference of one channel (alpha included) between two pictures of the same size; -1 when their
// sizes differ.
int largestChannelDifference(const Surface& a, const Surface& b);

}  // namespace raster::testing
