#include "platform/kit/WindowFit.h"

#include <algorithm>
#include <cstdint>

namespace kit {

namespace {
// The lowest start that keeps [start - before, start + length + after) within [low, low + room) when possible;
// a span longer than the room starts at its lowest place.
int placeWithin(int start, int before, int length, int after, int low, int room) {
  const int first = low + before;
  const int last = low + room - after - length;
  return std::max(first, std::min(start, last));
}
}  // namespace

WindowRect fitFramedWindow(const WindowRect& usable, const FrameBorders& borders, const WindowRect& requested) {
  const int roomWidth = usable.width - borders.left - borders.right;
  const int roomHeight = usable.height - borders.top - borders.bottom;
  if (roomWidth <= 0 || roomHeight <= 0 || requested.width <= 0 || requested.height <= 0) return requested;
  // In integers: a floating-point scale may land a hair below the room's own size and lose a pixel.
  const std::int64_t width = requested.width;
  const std::int64_t height = requested.height;
  WindowRect fitted = requested;
  if (width > roomWidth || height > roomHeight) {
    const bool widthLimits = width * roomHeight > height * roomWidth;
    fitted.width = static_cast<int>(widthLimits ? roomWidth : std::max<std::int64_t>(1, width * roomHeight / height));
    fitted.height = static_cast<int>(widthLimits ? std::max<std::int64_t>(1, height * roomWidth / width) : roomHeight);
  }
  fitted.x = placeWithin(requested.x, borders.left, fitted.width, borders.right, usable.x, usable.width);
  fitted.y = placeWithin(requested.y, borders.top, fitted.height, borders.bottom, usable.y, usable.height);
  return fitted;
}

}  // namespace kit
