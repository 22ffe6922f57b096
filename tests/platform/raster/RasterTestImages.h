// Small fixtures for the rasteriser tests: pictures written as text, one character per pixel.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/raster/Surface.h"

namespace raster::testing {

// Colours as 0xAARRGGBB; kClear is all zero, the same value patterned stores for every fully
// transparent pixel.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kClear = 0x00000000u;

// Built once on first use; fromText and asText both read it, so a character maps to the same
// colour in both directions.
inline const std::map<char, std::uint32_t>& legend() {
  static const std::map<char, std::uint32_t> colours = {{'.', kBlack}, {'W', kWhite}, {'R', kRed},
                                                        {'G', kGreen}, {'B', kBlue},  {' ', kClear}};
  return colours;
}

inline Surface fromText(const std::vector<std::string>& rows) {
  // The width comes from the first row; an empty list throws std::out_of_range from at(0), and a
  // character missing from the legend throws from legend().at.
  Surface surface(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) surface.setPixel(x, y, legend().at(rows[y][x]));
  }
  return surface;
}

// Pixels outside the legend show as '?'.
inline std::vector<std::string> asText(const Surface& surface) {
  std::vector<std::string> rows;
  for (int y = 0; y < surface.height(); ++y) {
    std::string row;
    for (int x = 0; x < surface.width(); ++x) {
      char symbol = '?';
      // The six legend colours are distinct, so at most one key matches each pixel.
      for (const auto& [key, colour] : legend()) {
        if (colour == surface.pixel(x, y)) symbol = key;
      }
      row += symbol;
    }
    rows.push_back(row);
  }
  return rows;
}

// The rect keeps a pointer to the surface, which must outlive it.
inline SourceRect whole(const Surface& surface) { return {&surface, 0, 0, surface.width(), surface.height()}; }

inline bool samePixels(const Surface& a, const Surface& b) {
  // Sizes are compared first, so pixel() is only called inside both surfaces; the first differing
  // pixel ends the scan.
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

// A deterministic image with every kind of alpha; fully transparent pixels are stored as 0.
inline Surface patterned(int width, int height, std::uint32_t seed) {
  Surface surface(width, height);
  // Multiplying the seed spreads neighbouring seeds far apart before the first step.
  std::uint32_t state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      // The top four bits modulo 4 choose the alpha: 0 is transparent, 1 opaque, 2 and 3 take bits
      // 8 to 15, which can themselves be 0 or 255. For example, state >> 28 = 9 gives 9 % 4 = 1,
      // an opaque pixel.
      const std::uint32_t alphaChoice = (state >> 28) % 4;
      const std::uint32_t alpha = alphaChoice == 0 ? 0 : alphaChoice == 1 ? 255 : (state >> 8) & 0xFF;
      // The colour is the low 24 bits of the same state.
      surface.setPixel(x, y, alpha == 0 ? 0 : (alpha << 24) | (state & 0xFFFFFF));
    }
  }
  return surface;
}

}  // namespace raster::testing
