/*
 * Opens SDL_ttf fonts from one face path found through fontconfig and hands out integer handles
 * for them. open must succeed before create gives handles. render and width cut a dangling lead
 * byte and convert the CP932 text to UTF-8. Rendered strings are kept as ARGB surfaces in a list
 * ordered by use, with a map from each key to its list position.
 */
#include "platform/kit/FontTable.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "platform/codepage/CodePage.h"
#include "platform/kit/KitInput.h"

namespace kit {

namespace {

constexpr std::size_t kCacheLimit = 2048;

// Empty when fontconfig cannot load its configuration or finds no file for the pattern; every
// object made here is destroyed before returning.
std::string findJapaneseFace() {
  std::string path;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
  if (pattern != nullptr) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
      path = reinterpret_cast<const char*>(file);
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return path;
}

}  // namespace

std::string dropTrailingLeadByte(const std::string& cp932) {
  std::size_t i = 0;
  // Scanned from the start so that each lead byte takes the next byte as its pair. Example: bytes
  // A, lead, trail, lead make i go 0, 1, 3; the last lead has nothing after it, so three bytes are
  // kept.
  while (i < cp932.size()) {
    bool lead = platform::isCp932LeadByte(static_cast<unsigned char>(cp932[i]));
    if (lead && i + 1 >= cp932.size()) return cp932.substr(0, i);
    i += lead ? 2 : 1;
  }
  return cp932;
}

FontTable& FontTable::instance() {
  static FontTable table;
  return table;
}

bool FontTable::open() {
  if (fOpen) return true;
  if (TTF_Init() != 0) {
    AppendKitErrorLog("SDL_ttf: %s\n", TTF_GetError());
    return false;
  }
  fOpen = true;
  // close leaves fFacePath set, so the face lookup runs only once.
  if (fFacePath.empty()) fFacePath = findJapaneseFace();
  if (fFacePath.empty()) AppendKitErrorLog("no Japanese font face found; text will not be drawn\n");
  return true;
}

void FontTable::close() {
  fLru.clear();
  fCache.clear();
  // Fonts are closed before TTF_Quit. Handles are never reused afterwards, because fNextHandle
  // keeps counting.
  for (auto& [handle, font] : fFonts) TTF_CloseFont(font.ttf);
  fFonts.clear();
  fDefaultFonts.clear();
  if (fOpen) TTF_Quit();
  fOpen = false;
}

int FontTable::create(int size, int thickness) {
  if (!fOpen || fFacePath.empty() || size <= 0 || size > 1024) return -1;
  TTF_Font* ttf = TTF_OpenFont(fFacePath.c_str(), size);
  if (ttf == nullptr) return -1;
  // The kit's thickness runs 0..9 with 6 as normal weight.
  if (thickness > 6) TTF_SetFontStyle(ttf, TTF_STYLE_BOLD);
  int handle = fNextHandle++;
  fFonts.emplace(handle, Font{ttf, size});
  return handle;
}

int FontTable::defaultFont(int size) {
  auto it = fDefaultFonts.find(size);
  if (it != fDefaultFonts.end()) return it->second;
  int handle = create(size, 6);
  // A size that failed is not remembered, so the next call tries to open it again.
  if (handle != -1) fDefaultFonts.emplace(size, handle);
  return handle;
}

std::shared_ptr<raster::Surface> FontTable::render(int font, const std::string& cp932, unsigned int colour) {
  auto fontIt = fFonts.find(font);
  std::string utf8 = platform::cp932ToUtf8(dropTrailingLeadByte(cp932));
  if (fontIt == fFonts.end() || utf8.empty()) return nullptr;
  // Font and colour are plain numbers, so the first two colons split the key, and a colon in the
  // text cannot make two entries share one key.
  CacheKey key = std::to_string(font) + ':' + std::to_string(colour) + ':' + utf8;
  if (auto hit = fCache.find(key); hit != fCache.end()) {
    // Moves the hit to the front; splice keeps the iterator stored in fCache valid.
    fLru.splice(fLru.begin(), fLru, hit->second);
    return hit->second->second;
  }
  // Colour 0x00112233 gives red 0x11, green 0x22 and blue 0x33; the top byte is dropped.
  SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), 255};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(fontIt->second.ttf, utf8.c_str(), c);
  if (rendered == nullptr) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (argb == nullptr) return nullptr;
  auto surface = std::make_shared<raster::Surface>(argb->w, argb->h);
  for (int y = 0; y < argb->h; ++y) {
    // Rows are stepped by pitch, which can be more than width times four bytes.
    const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(argb->pixels) +
                                                            static_cast<std::size_t>(y) * argb->pitch);
    std::copy(in, in + argb->w, surface->row(y));
  }
  SDL_FreeSurface(argb);
  fLru.emplace_front(key, surface);
  fCache[key] = fLru.begin();
  // The evicted key is read from the back entry before that entry is popped, so the map and the
  // list stay in step at 2048 entries.
  if (fLru.size() > kCacheLimit) {
    fCache.erase(fLru.back().first);
    fLru.pop_back();
  }
  return surface;
}

// Measured from the glyph metrics, as the renderer sizes its surface, without rendering: lists measure thousands of
// texts once at start-up.
int FontTable::width(int font, const std::string& cp932) {
  auto fontIt = fFonts.find(font);
  if (fontIt == fFonts.end()) return -1;
  const std::string utf8 = platform::cp932ToUtf8(dropTrailingLeadByte(cp932));
  int width = 0;
  int height = 0;
  if (utf8.empty() || TTF_SizeUTF8(fontIt->second.ttf, utf8.c_str(), &width, &height) != 0) return 0;
  return width;
}

}  // namespace kit
