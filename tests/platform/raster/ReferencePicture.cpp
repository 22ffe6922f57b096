/*
 * Loads and writes reference pictures as PNG through libpng's simplified png_image interface and
 * measures the largest channel difference between two pictures. Both directions use
 * PNG_FORMAT_BGRA with a single buffer starting at row(0) and a row stride of 0, which libpng
 * takes as width × 4 bytes. This needs the little-endian layout asserted below and the surface's
 * rows lying one after another with no padding.
 */
#include "platform/raster/ReferencePicture.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>

namespace raster::testing {

// PNG_FORMAT_BGRA lays a pixel out as the bytes B, G, R, A: on a little-endian machine one 0xAARRGGBB word.
static_assert(std::endian::native == std::endian::little);

std::optional<Surface> loadReference(const std::string& name) {
  // The folder comes from the VK_RASTER_REFERENCE_DIR macro, and the name gets ".png" appended.
  const std::string path = std::string(VK_RASTER_REFERENCE_DIR) + "/" + name + ".png";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // A missing file or one that is not a PNG fails here and gives nullopt.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // The format is set after the header is read, so libpng converts whatever the file holds into
  // BGRA.
  image.format = PNG_FORMAT_BGRA;
  Surface surface(static_cast<int>(image.width), static_cast<int>(image.height));
  if (!png_image_finish_read(&image, nullptr, surface.row(0), 0, nullptr)) return std::nullopt;
  return surface;
}

std::string writeActual(const std::string& name, const Surface& surface) {
  const std::string path = (std::filesystem::current_path() / (name + ".png")).string();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width());
  image.height = static_cast<png_uint_32>(surface.height());
  image.format = PNG_FORMAT_BGRA;
  // On failure the empty string is returned in place of the path.
  return png_image_write_to_file(&image, path.c_str(), 0, surface.row(0), 0, nullptr) ? path : std::string();
}

int largestChannelDifference(const Surface& a, const Surface& b) {
  // -1 cannot be a channel difference, which runs from 0 to 255, so callers can tell a size
  // mismatch apart.
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // Shifts 0, 8, 16 and 24 pick blue, green, red and alpha; for example 0xFF102030 against
      // 0xFF10202A differs by 6 in blue.
      for (int shift = 0; shift < 32; shift += 8) {
        const int one = static_cast<int>((a.pixel(x, y) >> shift) & 0xFF);
        const int other = static_cast<int>((b.pixel(x, y) >> shift) & 0xFF);
        largest = std::max(largest, std::abs(one - other));
      }
    }
  }
  return largest;
}

}  // namespace raster::testing
