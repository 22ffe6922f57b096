/*
 * Keeps a bounded, mutex-guarded list of text lines that appenders add to, and on each call to
 * compose draws them top-down over a private copy of the frame. The frame passed in stays
 * untouched, and the returned reference stays valid until the next compose.
 */
#include "platform/kit/ScreenLog.h"

#include "platform/kit/FontTable.h"
#include "platform/kit/KitState.h"
#include "platform/raster/Rasterizer.h"

namespace kit {

ScreenLog& ScreenLog::instance() {
  static ScreenLog log;
  return log;
}

void ScreenLog::append(const std::string& cp932Text) {
  std::lock_guard lock(fMutex);
  // A peer may send anything: keep the log readable and bounded.
  std::string line = cp932Text.substr(0, 256);
  for (char& c : line) {
    // The cast to unsigned char keeps bytes 0x80 and above, such as CP932 lead and trail bytes.
    // Only control bytes become spaces.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  fLines.push_back(std::move(line));
  while (fLines.size() > kMaxLines) fLines.pop_front();
}

void ScreenLog::clear() {
  std::lock_guard lock(fMutex);
  fLines.clear();
}

const raster::Surface& ScreenLog::compose(const raster::Surface& frame) {
  // The lines are copied under the lock and rendered outside it, so appenders never wait on font
  // rendering.
  std::deque<std::string> lines;
  {
    std::lock_guard lock(fMutex);
    lines = fLines;
  }
  // An empty log returns the caller's frame itself, with no copy made.
  if (lines.empty()) return frame;
  fComposed = frame;
  int size = KitState::instance().defaultFontSize.load();
  int font = FontTable::instance().defaultFont(size);
  int y = 0;
  for (const std::string& line : lines) {
    std::shared_ptr<raster::Surface> text = FontTable::instance().render(font, line, 0xFFFFFF);
    if (text) {
      raster::SourceRect source{text.get(), 0, 0, text->width(), text->height()};
      raster::drawImage(fComposed, raster::makePlainDraw(source, 0, y), 0, fComposed.height());
    }
    // The step is taken even when a line fails to render, so its place stays blank. With size 16,
    // the lines start at y = 0, 18 and 36.
    y += size + 2;
  }
  return fComposed;
}

}  // namespace kit
