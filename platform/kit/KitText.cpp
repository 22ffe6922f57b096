/*
 * Text calls for the game. Font creation and width queries run on the platform thread through call
 * and wait for the answer. Draws copy the text, post it, and return 0 at once. Each posted draw
 * reports "DrawString x y text" to the renderer's observer, resolves font -1 to the default font
 * when it runs, and hands the rendered surface to the renderer. Calls made while the kit is
 * unusable return -1.
 */
#include "platform/kit/KitText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/kit/FontTable.h"
#include "platform/kit/KitState.h"
#include "platform/kit/PlatformLoop.h"
#include "platform/kit/Renderer.h"
#include "platform/kit/ScreenLog.h"

using kit::FontTable;
using kit::PlatformLoop;
using kit::Renderer;

namespace {

bool usable() { return kit::KitState::instance().usable(); }

// Platform thread: draws the rendered text with its top-left at (x, y), glyphs scaled from there.
void drawText(int font, const std::string& text, unsigned int colour, int x, int y, double sx, double sy) {
  std::shared_ptr<raster::Surface> surface = FontTable::instance().render(font, text, colour);
  if (!surface) return;
  raster::SourceRect source{surface.get(), 0, 0, surface->width(), surface->height()};
  // Unit scale takes the plain draw path; any other scale uses a transformed draw anchored at the
  // top-left.
  raster::ImageDraw draw = (sx == 1.0 && sy == 1.0)
                               ? raster::makePlainDraw(source, x, y)
                               : raster::makeTransformedDraw(source, x, y, 0, 0, sx, sy, 0);
  Renderer::instance().draw(draw, true, surface);
}

int queueText(int font, const char* text, unsigned int colour, int x, int y, double sx, double sy) {
  if (!usable() || text == nullptr) return -1;
  // The text is copied because the posted draw runs later, after the caller's buffer may have
  // changed.
  std::string copy(text);
  PlatformLoop::instance().post([=] {
    Renderer::instance().observe("DrawString " + std::to_string(x) + " " + std::to_string(y) + " " + copy);
    int handle = font;
    // The default size is read when the draw runs, so a VosSetFontSize made before the command
    // executes affects it.
    if (handle == -1) handle = FontTable::instance().defaultFont(kit::KitState::instance().defaultFontSize.load());
    drawText(handle, copy, colour, x, y, sx, sy);
  });
  return 0;
}

}  // namespace

int CreateFontToHandle(const char*, int size, int thickness, int, int, int, int) {
  if (!usable()) return -1;
  return PlatformLoop::instance().call([=] { return FontTable::instance().create(size, thickness); });
}

int GetStringWidth(const char* text, int byteLength, int font) {
  if (!usable() || text == nullptr || byteLength < 0) return -1;
  // The text is cut at its first NUL within byteLength: "ab\0cd" with length 5 measures "ab".
  std::string copy(text, strnlen(text, static_cast<std::size_t>(byteLength)));
  return PlatformLoop::instance().call([&] { return FontTable::instance().width(font, copy); });
}

int GetStringWidths(const std::vector<std::string>& texts, int font, int* widths) {
  if (widths == nullptr) return -1;
  if (!usable()) {
    // When the kit is unusable, every width is set to -1 but the call still returns 0.
    std::fill_n(widths, texts.size(), -1);
    return 0;
  }
  PlatformLoop::instance().call([&] {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Each text is cut at its first NUL, like GetStringWidth.
      widths[i] = FontTable::instance().width(font, texts[i].substr(0, texts[i].find('\0')));
    }
  });
  return 0;
}

int DrawStringWithFont(int x, int y, const char* text, unsigned int colour, int font, unsigned int, int) {
  // -1 is rejected here because queueText treats -1 as the default font.
  if (font == -1) return -1;
  return queueText(font, text, colour, x, y, 1.0, 1.0);
}

int DrawStringWithFontScaled(int x, int y, const char* text, unsigned int colour, int font, double xScale,
                             double yScale) {
  if (font == -1) return -1;
  return queueText(font, text, colour, x, y, xScale, yScale);
}

int DrawStringDefaultFont(int x, int y, const char* text, unsigned int colour, unsigned int) {
  return queueText(-1, text, colour, x, y, 1.0, 1.0);
}

int DrawFormatStringDefaultFont(int x, int y, unsigned int colour, const char* format, ...) {
  if (format == nullptr) return -1;
  char buffer[4096];
  va_list args;
  va_start(args, format);
  // Output longer than 4095 bytes is truncated; the buffer always ends in a NUL.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return queueText(-1, buffer, colour, x, y, 1.0, 1.0);
}

int PrintToScreenLog(const char* text) {
  if (!usable() || text == nullptr) return -1;
  kit::ScreenLog::instance().append(text);
  return 0;
}

int ClearScreenLog() {
  if (!usable()) return -1;
  kit::ScreenLog::instance().clear();
  return 0;
}
