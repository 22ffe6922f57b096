/*
 * Implements the kit's drawing and image calls. Each call checks kit state and handles on the
 * calling thread, then posts the actual work to the platform loop, where the Renderer first
 * reports a description to any test observer and then acts. Images are ImageTable entries: loaded
 * files get a fresh surface, while tiles and sub-images are entries that point into a parent's
 * surface by offset and size. Calls return 0 once accepted and -1 when refused.
 */
#include "platform/kit/KitDraw.h"

#include <algorithm>
#include <cstdio>

#include "platform/kit/ImageDecoder.h"
#include "platform/kit/ImageTable.h"
#include "platform/kit/KitFileImageSource.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/KitState.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/Renderer.h"

using kit::ImageEntry;
using kit::ImageTable;
using kit::PlatformLoop;
using kit::Renderer;

namespace {

bool usable() { return kit::KitState::instance().usable(); }

// A draw command as the test observer sees it; nothing is formatted while no one observes.
template <typename... Args>
std::string describe(const char* format, Args... args) {
  // The posted task captures this string, so it is built before posting; while nothing observes,
  // an empty string is captured instead.
  if (!Renderer::instance().observing()) return {};
  char line[256];
  // snprintf cuts a longer description to 255 characters.
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

// Queues one image draw; the handle is checked on the calling thread. `build` makes the geometry from the source.
template <typename Build>
int queueDraw(int image, int trans, const std::string& description, const Build& build) {
  if (!usable()) return -1;
  // Drawing handle -1, such as the result of a failed load, succeeds and draws nothing.
  if (image == -1) return 0;
  std::shared_ptr<ImageEntry> entry = ImageTable::instance().find(image);
  if (!entry) return -1;
  // The geometry is built here, while `build` may still reference the caller's arguments; the task
  // then holds `entry` by shared_ptr, so the surface outlives a delete issued before the draw
  // runs.
  raster::ImageDraw draw = build(entry->source());
  PlatformLoop::instance().post([draw, entry, trans, description] {
    Renderer& renderer = Renderer::instance();
    renderer.observe(description);
    renderer.draw(draw, trans != 0, entry);
  });
  return 0;
}

// The new entry covers the whole surface at offset 0,0; add gives -1 once the table has run out of
// serials.
int makeImage(std::shared_ptr<raster::Surface> pixels) {
  auto entry = std::make_shared<ImageEntry>();
  entry->width = pixels->width();
  entry->height = pixels->height();
  entry->pixels = std::move(pixels);
  return ImageTable::instance().add(std::move(entry));
}

kit::DecodedImage decodeFile(const char* path, const KitImageFit& fit = {}) {
  kit::KitFileImageSource source(path);
  // A file that cannot be opened reports Unreadable without reaching any decoder.
  if (!source.open()) return {nullptr, KitImageFailure::Unreadable};
  return kit::decodeImage(source, fit);
}

// Drops the failure reason; callers only see whether pixels came back.
std::shared_ptr<raster::Surface> loadSurface(const char* path) { return decodeFile(path).pixels; }

}  // namespace

unsigned int MakeColorValue(int r, int g, int b) {
  // Each channel is clamped before packing, e.g. (300, -5, 128) gives 0xFF0080.
  auto clamp = [](int v) { return static_cast<unsigned int>(std::clamp(v, 0, 255)); };
  return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

int SetDrawBlend(int mode, int param) {
  if (!usable()) return -1;
  // kBlendNone always means full opacity whatever `param` is; other modes clamp it, so 300 becomes
  // 255. The observed description keeps the raw `param`.
  int opacity = mode == kBlendNone ? 255 : std::clamp(param, 0, 255);
  PlatformLoop::instance().post([opacity, mode, param] {
    Renderer::instance().observe(describe("SetDrawBlend %d %d", mode, param));
    Renderer::instance().setOpacity(opacity);
  });
  return 0;
}

int ClearDrawTarget() {
  if (!usable()) return -1;
  PlatformLoop::instance().post([] {
    Renderer::instance().observe("ClearDrawTarget");
    Renderer::instance().clear();
  });
  return 0;
}

int SetDrawScreen(int target) {
  if (!usable()) return -1;
  std::shared_ptr<ImageEntry> entry;
  // The back screen needs no entry: setTarget then gets an empty pointer. Any other target must be
  // an image made as a render target.
  if (target != kBackScreen) {
    entry = ImageTable::instance().find(target);
    if (!entry || !entry->renderTarget) return -1;
  }
  PlatformLoop::instance().post([entry, target] {
    Renderer::instance().observe(describe("SetDrawScreen %d", target));
    Renderer::instance().setTarget(entry);
  });
  return 0;
}

int DrawImage(int x, int y, int image, int trans) {
  // The lambdas capture by reference; that holds only because queueDraw calls `build` before it
  // returns.
  return queueDraw(image, trans, describe("DrawImage %d %d %d %d", x, y, image, trans),
                   [&](const raster::SourceRect& s) { return raster::makePlainDraw(s, x, y); });
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int trans) {
  return queueDraw(image, trans, describe("DrawImageStretched %d %d %d %d %d %d", x1, y1, x2, y2, image, trans),
                   [&](const raster::SourceRect& s) { return raster::makeStretchedDraw(s, x1, y1, x2, y2); });
}

int DrawImageRotated(int cx, int cy, double scale, double angle, int image, int trans, int mirror) {
  return queueDraw(image, trans, describe("DrawImageRotated %d %d %.4f %.4f %d %d", cx, cy, scale, angle, image, trans),
                   [&](const raster::SourceRect& s) {
                     // Pivots on the source's centre, e.g. (32, 16) for a 64x32 image; `mirror`
                     // flips only the horizontal scale.
                     return raster::makeTransformedDraw(s, cx, cy, s.width / 2.0, s.height / 2.0,
                                                        mirror ? -scale : scale, scale, angle);
                   });
}

int DrawImageRotatedAboutPoint(int x, int y, int px, int py, double scale, double angle, int image, int trans,
                               int mirror) {
  return queueDraw(image, trans,
                   describe("DrawImageRotatedAboutPoint %d %d %d %d %.4f %.4f %d %d", x, y, px, py, scale, angle,
                            image, trans),
                   [&](const raster::SourceRect& s) {
                     return raster::makeTransformedDraw(s, x, y, px, py, mirror ? -scale : scale, scale, angle);
                   });
}

int DrawImageRotatedXYScale(int x, int y, int px, int py, double sx, double sy, double angle, int image, int trans,
                            int mirror) {
  return queueDraw(image, trans,
                   describe("DrawImageRotatedXYScale %d %d %d %d %.4f %.4f %.4f %d %d", x, y, px, py, sx, sy, angle,
                            image, trans),
                   [&](const raster::SourceRect& s) {
                     return raster::makeTransformedDraw(s, x, y, px, py, mirror ? -sx : sx, sy, angle);
                   });
}

int GetImageSize(int image, int* width, int* height) {
  // Works without the usable() check, and reports the entry's size, so a tile reports its tile
  // size rather than its sheet's.
  std::shared_ptr<ImageEntry> entry = ImageTable::instance().find(image);
  if (!entry) return -1;
  if (width) *width = entry->width;
  if (height) *height = entry->height;
  return 0;
}

int DeriveSubImage(int x, int y, int width, int height, int parent) {
  std::shared_ptr<ImageEntry> p = ImageTable::instance().find(parent);
  // The bounds are tested as x > width difference to avoid overflowing x + width: in a 100-wide
  // parent, x 90 with width 10 fits, width 11 is refused.
  if (!p || width <= 0 || height <= 0 || x < 0 || y < 0 || x > p->width - width || y > p->height - height) return -1;
  // The copy shares the parent's surface; offsets add to the parent's own, so a sub-image of a
  // sub-image still points at the right pixels.
  auto entry = std::make_shared<ImageEntry>(*p);
  entry->x = p->x + x;
  entry->y = p->y + y;
  entry->width = width;
  entry->height = height;
  // A sub-image is never a draw target, even when cut from one.
  entry->renderTarget = false;
  return ImageTable::instance().add(std::move(entry));
}

int CopyDrawTargetToImage(int x1, int y1, int x2, int y2, int image) {
  if (!usable()) return -1;
  std::shared_ptr<ImageEntry> entry = ImageTable::instance().find(image);
  if (!entry) return -1;
  // [=] copies the shared_ptr, keeping the entry alive until the copy runs.
  PlatformLoop::instance().post([=] {
    Renderer::instance().observe(describe("CopyDrawTargetToImage %d %d %d %d %d", x1, y1, x2, y2, image));
    Renderer::instance().copyTargetToImage(x1, y1, x2, y2, *entry);
  });
  return 0;
}

int FilterImage(int image, int filter, int, int strength) {
  if (!usable() || filter != kFilterGauss) return -1;
  std::shared_ptr<ImageEntry> entry = ImageTable::instance().find(image);
  if (!entry) return -1;
  // Strength is in hundredths: 250 gives sigma 2.5, and negatives give 0.
  double sigma = std::max(0.0, strength / 100.0);
  PlatformLoop::instance().post([entry, sigma, image] {
    Renderer::instance().observe(describe("FilterImage %d", image));
    Renderer::instance().blur(*entry, sigma);
  });
  return 0;
}

int MakeRenderTargetImage(int width, int height, int alpha) {
  if (!usable() || width <= 0 || height <= 0 || width > 16384 || height > 16384) return -1;
  // The image-creation options are process-wide commands: read them in arrival order.
  bool withAlpha = PlatformLoop::instance().call([alpha] { return alpha != 0 || Renderer::instance().createOptionOn(); });
  // An image without alpha starts opaque black; one with alpha starts fully transparent.
  auto pixels = std::make_shared<raster::Surface>(width, height, withAlpha ? 0u : raster::argb(255, 0, 0, 0));
  pixels->setHasAlpha(withAlpha);
  auto entry = std::make_shared<ImageEntry>();
  entry->pixels = std::move(pixels);
  entry->width = width;
  entry->height = height;
  entry->renderTarget = true;
  return ImageTable::instance().add(std::move(entry));
}

int SetImageCreateOptionA(int on) {
  if (!usable()) return -1;
  PlatformLoop::instance().post([on] { Renderer::instance().setCreateOptionA(on != 0); });
  return 0;
}

int SetImageCreateOptionB(int on) {
  if (!usable()) return -1;
  PlatformLoop::instance().post([on] { Renderer::instance().setCreateOptionB(on != 0); });
  return 0;
}

int LoadImageFile(const char* path) {
  if (!usable()) return -1;
  std::shared_ptr<raster::Surface> pixels = loadSurface(path);
  return pixels ? makeImage(std::move(pixels)) : -1;
}

int LoadImageFileFitted(const char* path, const KitImageFit& fit, KitImageFailure* failure) {
  // When the kit is unusable, the reported failure is Unreadable.
  kit::DecodedImage decoded{nullptr, KitImageFailure::Unreadable};
  if (usable()) decoded = decodeFile(path, fit);
  if (failure != nullptr) *failure = decoded.failure;
  return decoded.pixels ? makeImage(std::move(decoded.pixels)) : -1;
}

int MakeResizedImage(int image, int width, int height) {
  if (!usable()) return -1;
  std::shared_ptr<ImageEntry> entry = ImageTable::instance().find(image);
  // Only whole, plain images can be resized: render targets, tiles and sub-images, whose entry
  // covers part of a surface, are refused.
  if (!entry || entry->renderTarget || entry->x != 0 || entry->y != 0 || entry->width != entry->pixels->width() ||
      entry->height != entry->pixels->height()) {
    return -1;
  }
  std::shared_ptr<raster::Surface> pixels = kit::resizeImage(*entry->pixels, {width, height});
  return pixels ? makeImage(std::move(pixels)) : -1;
}

int LoadImageTiles(const char* path, int total, int tilesAcross, int tilesDown, int tileW, int tileH, int* handles) {
  if (!usable() || handles == nullptr || total <= 0 || tilesAcross <= 0 || tilesDown <= 0 || tileW <= 0 ||
      tileH <= 0 || total > tilesAcross * static_cast<long long>(tilesDown)) {
    return -1;
  }
  std::shared_ptr<raster::Surface> pixels = loadSurface(path);
  // The sheet must hold the full grid; leftover pixels are ignored, e.g. 100 px with 32-px tiles
  // holds 3 across.
  if (!pixels || pixels->width() / tileW < tilesAcross || pixels->height() / tileH < tilesDown) return -1;
  std::vector<int> made;
  for (int i = 0; i < total; ++i) {
    auto entry = std::make_shared<ImageEntry>();
    entry->pixels = pixels;
    // Tiles go in row-major order: with 4 across, tile 5 is column 1, row 1.
    entry->x = (i % tilesAcross) * tileW;
    entry->y = (i / tilesAcross) * tileH;
    entry->width = tileW;
    entry->height = tileH;
    int handle = ImageTable::instance().add(std::move(entry));
    // On a full table, the tiles already made are removed and `handles` is left untouched, so a
    // failure leaves nothing half loaded.
    if (handle == -1) {
      for (int h : made) ImageTable::instance().remove(h);
      return -1;
    }
    made.push_back(handle);
  }
  std::copy(made.begin(), made.end(), handles);
  return 0;
}

// A mask loads exactly like any other image.
int LoadMaskImage(const char* path) { return LoadImageFile(path); }

int DeleteKitHandle(int handle) {
  // -1 and the back screen are refused before any lookup.
  if (handle == -1 || handle == kBackScreen) return -1;
  if (ImageTable::isImageHandle(handle)) return ImageTable::instance().remove(handle) ? 0 : -1;
  const KitSoundBackend* sound = GetKitSoundBackend();
  // Handles without the image tag are offered to the sound backend, if one is installed and claims
  // them.
  if (sound != nullptr && sound->ownsHandle(handle)) return sound->deleteHandle(handle);
  return -1;
}
