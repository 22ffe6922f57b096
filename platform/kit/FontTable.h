// Fonts of the kit (SDL2_ttf, the Japanese face found through fontconfig) and the cache of rendered strings.
// Platform thread only: SDL2_ttf is not thread-safe.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/raster/Surface.h"

typedef struct _TTF_Font TTF_Font;

namespace kit {

class FontTable {
 public:
  static FontTable& instance();

  bool open();  // TTF and the face's file; a missing face is logged once and text then draws nothing
  void close();

  // Font handle (>= 0x03000000); -1 when the face cannot be opened at that size.
  int create(int size, int thickness);
  bool valid(int font) const { return fFonts.count(font) > 0; }
  // The default font at the given pixel size.
  int defaultFont(int size);
  // The CP932 text rendered in the colour (0x00RRGGBB); null for an empty text or a bad font. Cached.
  std::shared_ptr<raster::Surface> render(int font, const std::string& cp932, unsigned int colour);
  int width(int font, const std::string& cp932);

 private:
  FontTable() = default;
  struct Font {
    TTF_Font* ttf;
    int size;
  };
  std::string fFacePath;
  bool fOpen = false;
  std::unordered_map<int, Font> fFonts;
  std::unordered_map<int, int> fDefaultFonts;  // size -> handle
  int fNextHandle = 0x03000001;
  // Rendered strings, least recently used at the back.
  using CacheKey = std::string;
  std::list<std::pair<CacheKey, std::shared_ptr<raster::Surface>>> fLru;
  std::unordered_map<CacheKey, decltype(fLru)::iterator> fCache;
};

// The CP932 text with a trailing lone lead byte dropped (left by a byte-count cut).
std::string dropTrailingLeadByte(const std::string& cp932);

}  // namespace kit
