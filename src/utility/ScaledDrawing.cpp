/*
 * Maps the logical 720 x 1280 space to window pixels through the window globals and hands each
 * load or draw on to the kit. Whenever g_isLogicalSize is set, every mapping returns its argument
 * unchanged. Loading swaps each image or tile for a copy stretched to window size, so the draw
 * calls that follow map only positions. A loaded image keeps the scale in force when it was
 * loaded.
 */
#include "utility/ScaledDrawing.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitText.h"
#include "utility/DebugLog.h"

// These defaults equal the logical size, so the mappings give their input back until set-up writes
// the real window size.
std::int32_t g_windowWidth = kLogicalWidth;
std::int32_t g_windowHeight = kLogicalHeight;
bool g_isLogicalSize = true;

namespace {

constexpr int kFormatBufferSize = 1024;
constexpr int kRotationPivotX = 64;
constexpr int kRotationPivotY = 92;
constexpr int kStripTop = 420;
constexpr int kStripWidth = 20;
constexpr int kStripHeight = 600;
// CreateFontToHandle arguments: anti-aliased type, default character set, default edge.
constexpr int kFontTypeAntialiased8x8 = 1;
constexpr int kDefaultCharSet = -1;
constexpr int kDefaultEdgeSize = -1;

// In 64 bits so that no position overflows; the quotient truncates toward zero like the 32-bit rule.
int scale(int value, int numerator, int denominator) {
  // Multiplying before dividing keeps precision. For a 1080-wide window, logical 719 gives 719 *
  // 1080 / 720 = 1078 (1078.5 truncated), and -1 gives -1.
  return static_cast<int>(static_cast<std::int64_t>(value) * numerator / denominator);
}

// A render target of the mapped size with alpha, holding a stretched copy of the image; the copy takes the image's
// place. An image whose copy cannot be made is kept at its own size.
int scaledCopyOf(int image, int width, int height) {
  // The two options are set only around this one creation and put back to 0 at once.
  SetImageCreateOptionA(1);
  SetImageCreateOptionB(1);
  const int copy = MakeRenderTargetImage(toWindowX(width), toWindowY(height), 0);
  SetImageCreateOptionA(0);
  SetImageCreateOptionB(0);
  // A failed copy leaves the caller holding the original image at file size; its position is still
  // mapped when it is drawn.
  if (copy == -1) {
    return image;
  }
  // The source is drawn into the copy, the back screen becomes the draw target again, and only
  // then is the source freed; afterwards the caller holds just the copy.
  SetDrawScreen(copy);
  DrawImageStretched(0, 0, toWindowX(width), toWindowY(height), image, 1);
  SetDrawScreen(kBackScreen);
  DeleteKitHandle(image);
  return copy;
}

}  // namespace

int toWindowX(int logicalX) { return g_isLogicalSize ? logicalX : scale(logicalX, g_windowWidth, kLogicalWidth); }
int toWindowY(int logicalY) { return g_isLogicalSize ? logicalY : scale(logicalY, g_windowHeight, kLogicalHeight); }
int toLogicalX(int windowX) { return g_isLogicalSize ? windowX : scale(windowX, kLogicalWidth, g_windowWidth); }
int toLogicalY(int windowY) { return g_isLogicalSize ? windowY : scale(windowY, kLogicalHeight, g_windowHeight); }

int loadScaledImage(const char* path) {
  const int image = LoadImageFile(path);
  if (image == -1) {
    writeDebugLog("cannot read img file = %s\n", path);
    return -1;
  }
  int width = 0;
  int height = 0;
  // When the kit cannot report the size, the image is returned unscaled and is not logged as a
  // failure.
  if (g_isLogicalSize || GetImageSize(image, &width, &height) != 0) {
    return image;
  }
  return scaledCopyOf(image, width, height);
}

bool loadScaledImages(std::initializer_list<ScaledImageFile> files) {
  for (const ScaledImageFile& file : files) {
    *file.handle = loadScaledImage(file.path);
    // Loading stops at the first failure; handles filled before it stay loaded.
    if (*file.handle == -1) {
      return false;
    }
  }
  return true;
}

int loadScaledDivImage(const char* path, int total, int tilesAcross, int tilesDown, int tileWidth, int tileHeight,
                       int* handles) {
  // A negative count cast to size_t would ask for a huge tile buffer, so a count of zero or less
  // is refused before any allocation.
  if (total <= 0) {
    writeDebugLog("cannot read img file = %s\n", path);
    return -1;
  }
  // The tiles go into a local buffer first, so `handles` is written only after the whole sheet has
  // loaded.
  std::vector<int> tiles(static_cast<std::size_t>(total), -1);
  if (LoadImageTiles(path, total, tilesAcross, tilesDown, tileWidth, tileHeight, tiles.data()) != 0) {
    writeDebugLog("cannot read img file = %s\n", path);
    return -1;
  }
  for (int i = 0; i < total; ++i) {
    // Each tile is stretched from its file size; a tile whose copy fails keeps that size.
    handles[i] = g_isLogicalSize ? tiles[i] : scaledCopyOf(tiles[i], tileWidth, tileHeight);
  }
  return 0;
}

int makeScaledScreen(int logicalWidth, int logicalHeight) {
  return MakeRenderTargetImage(toWindowX(logicalWidth), toWindowY(logicalHeight), 0);
}

// The rectangle is already in window pixels, because the destination was made at the window's
// size.
int captureScaledScreen(int image) { return CopyDrawTargetToImage(0, 0, g_windowWidth, g_windowHeight, image); }

int deriveScaledImage(int x, int image) {
  // Each argument is mapped by its axis's rule. For a 1080 x 1920 window, x 100 becomes 150, top
  // 420 becomes 630, width 20 becomes 30 and height 600 becomes 900.
  return DeriveSubImage(toWindowX(x), toWindowY(kStripTop), toWindowX(kStripWidth), toWindowY(kStripHeight), image);
}

int drawScaledImage(int x, int y, int image, int transparent) {
  return DrawImage(toWindowX(x), toWindowY(y), image, transparent);
}

int drawScaledImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  return DrawImageStretched(toWindowX(x1), toWindowY(y1), toWindowX(x2), toWindowY(y2), image, transparent);
}

int drawScaledImageRotated(int x, int y, double scale, double angle, int image) {
  return DrawImageRotated(toWindowX(x), toWindowY(y), scale, angle, image, 1, 0);
}

int drawScaledImageRotatedAboutPoint(int x, int y, double scale, double angle, int image) {
  return DrawImageRotatedAboutPoint(toWindowX(x), toWindowY(y), toWindowX(kRotationPivotX),
                                    toWindowY(kRotationPivotY), scale, angle, image, 1, 0);
}

int drawScaledImageRotatedXY(int x, int y, int centreX, int centreY, double xScale, double yScale, double angle,
                             int image, int transparent) {
  return DrawImageRotatedXYScale(toWindowX(x), toWindowY(y), toWindowX(centreX), toWindowY(centreY), xScale, yScale,
                                 angle, image, transparent, 0);
}

int createScaledFont(int size, int thickness) {
  return CreateFontToHandle(nullptr, toWindowX(size), toWindowX(thickness), kFontTypeAntialiased8x8, kDefaultCharSet,
                            kDefaultEdgeSize, 0);
}

int drawScaledText(int x, int y, const char* text, unsigned int colour) {
  return DrawStringDefaultFont(toWindowX(x), toWindowY(y), text, colour, 0);
}

int drawScaledFormatText(int x, int y, unsigned int colour, const char* format, ...) {
  char text[kFormatBufferSize];
  std::va_list values;
  va_start(values, format);
  // vsnprintf writes at most sizeof text bytes, its terminator included, so longer output is cut.
  std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  return drawScaledText(x, y, text, colour);
}

int drawScaledTextWithFont(int x, int y, const char* text, unsigned int colour, int font) {
  return DrawStringWithFont(toWindowX(x), toWindowY(y), text, colour, font, 0, 0);
}

int drawScaledTextWithFontScaled(int x, int y, const char* text, unsigned int colour, int font, double xScale,
                                 double yScale) {
  return DrawStringWithFontScaled(toWindowX(x), toWindowY(y), text, colour, font, xScale, yScale);
}

int getLogicalImageSize(int image, int* width, int* height) {
  int windowWidth = 0;
  int windowHeight = 0;
  // On failure *width and *height are left as they were.
  if (GetImageSize(image, &windowWidth, &windowHeight) != 0) {
    return -1;
  }
  *width = toLogicalX(windowWidth);
  *height = toLogicalY(windowHeight);
  return 0;
}
