// A CPU pixel surface: straight (not premultiplied) RGBA, 8 bits per channel, one 32-bit word per pixel laid out
// as 0xAARRGGBB. Images, render targets and the back buffer of the kit are all surfaces.
#pragma once

#include <cstdint>
#include <vector>

namespace raster {

constexpr std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

class Surface {
 public:
  Surface() = default;
  // Every pixel starts as `fill`.
  Surface(int width, int height, std::uint32_t fill = 0);

  int width() const { return fWidth; }
  int height() const { return fHeight; }
  // False for a surface that keeps its alpha at 255 (the back buffer, opaque render targets): draws into it use
  // the cheaper opaque blend and never change alpha.
  bool hasAlpha() const { return fHasAlpha; }
  void setHasAlpha(bool hasAlpha) { fHasAlpha = hasAlpha; }

  std::uint32_t* row(int y) { return fPixels.data() + static_cast<std::size_t>(y) * fWidth; }
  const std::uint32_t* row(int y) const { return fPixels.data() + static_cast<std::size_t>(y) * fWidth; }
  std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
  void setPixel(int x, int y, std::uint32_t value) { row(y)[x] = value; }
  // Sets every pixel of the rows [y0, y1) to `value` (vectorised; rows outside the surface are left out).
  void fillRows(std::uint32_t value, int y0, int y1);

 private:
  int fWidth = 0;
  int fHeight = 0;
  bool fHasAlpha = true;
  std::vector<std::uint32_t> fPixels;
};

// A rectangle of a surface used as a draw source (a whole image, a tile or a sub-image).
struct SourceRect {
  const Surface* surface = nullptr;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace raster
