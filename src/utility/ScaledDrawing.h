// The scaled drawing layer: every screen lays itself out in one logical 720 x 1280 portrait space; these functions
// map logical positions and sizes to window pixels and call the kit. Images are scaled once, when they are loaded,
// into copies at the window's scale; drawing then maps positions only (never scale factors or angles).
#pragma once

#include <cstdint>
#include <initializer_list>

// Window geometry, written once at kit set-up before anything is drawn.
extern std::int32_t g_windowWidth;
extern std::int32_t g_windowHeight;
extern bool g_isLogicalSize;  // the window is exactly 720 x 1280: nothing is mapped

constexpr int kLogicalWidth = 720;
constexpr int kLogicalHeight = 1280;

// Logical x or width to window pixels (x * width / 720, truncated toward zero), y or height likewise with 1280.
int toWindowX(int logicalX);
int toWindowY(int logicalY);
// Window width or height back to logical units.
int toLogicalX(int windowX);
int toLogicalY(int windowY);

// Loads an image scaled to the window. Handle; -1 (logged) when the file cannot be loaded.
int loadScaledImage(const char* path);
// One image of a list to load: its file and where its handle goes.
struct ScaledImageFile {
  const char* path;
  int* handle;
};
// Loads the images in order, each through loadScaledImage. True; false at the first that cannot be loaded (its
// handle -1, the ones after it untouched).
bool loadScaledImages(std::initializer_list<ScaledImageFile> files);
// Loads a tile sheet (sizes in file pixels), each tile scaled to the window, handles in tile order.
// 0; -1 (logged, array untouched) when the file cannot be loaded.
int loadScaledDivImage(const char* path, int total, int tilesAcross, int tilesDown, int tileWidth, int tileHeight,
                       int* handles);

// An opaque render target of a logical size.
int makeScaledScreen(int logicalWidth, int logicalHeight);
// Copies the whole current draw target into an image made by makeScaledScreen(720, 1280).
int captureScaledScreen(int image);
// A view of the 20 x 600 strip of the image whose logical top left is (x, 420).
int deriveScaledImage(int x, int image);

int drawScaledImage(int x, int y, int image, int transparent);
int drawScaledImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
int drawScaledImageRotated(int x, int y, double scale, double angle, int image);
// Rotates about the image point that is (64, 92) in logical pixels.
int drawScaledImageRotatedAboutPoint(int x, int y, double scale, double angle, int image);
int drawScaledImageRotatedXY(int x, int y, int centreX, int centreY, double xScale, double yScale, double angle,
                             int image, int transparent);

// Font of the default face; size and thickness mapped by the width rule.
int createScaledFont(int size, int thickness);
int drawScaledText(int x, int y, const char* text, unsigned int colour);
// printf-style; the text is cut at 1023 characters.
int drawScaledFormatText(int x, int y, unsigned int colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int drawScaledTextWithFont(int x, int y, const char* text, unsigned int colour, int font);
int drawScaledTextWithFontScaled(int x, int y, const char* text, unsigned int colour, int font, double xScale,
                                 double yScale);

// The image's size in logical units. 0; -1 when the kit cannot tell it.
int getLogicalImageSize(int image, int* width, int* height);
