// The drawing state of the kit and the surfaces it draws into. Lives on the platform thread only: every kit draw
// becomes a call here, in arrival order. Draws into one target are batched and rasterised in parallel bands at
// the next operation that needs the pixels.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/ImageTable.h"
#include "platform/kit/KitProbes.h"
#include "platform/raster/Rasterizer.h"

namespace kit {

class Renderer {
 public:
  static Renderer& instance();

  void reset(int width, int height);  // a fresh opaque black back buffer and default state
  void release();

  raster::Surface& backBuffer() { return *fBackBuffer; }
  // The back buffer with every queued draw done.
  const raster::Surface& flushedBackBuffer();

  void setTarget(std::shared_ptr<ImageEntry> target);  // null = back buffer
  bool targetIsBackBuffer() const { return fTarget == nullptr; }
  void setOpacity(int opacity) { fOpacity = opacity; }
  void setBilinear(bool on) { fBilinear = on; }
  void setCreateOptionA(bool on) { fCreateOptionA = on; }
  void setCreateOptionB(bool on) { fCreateOptionB = on; }
  bool createOptionOn() const { return fCreateOptionA || fCreateOptionB; }

  // `draw` comes with source and geometry; opacity and filtering are the current state.
  void draw(raster::ImageDraw draw, bool useImageAlpha, std::shared_ptr<const void> keepAlive);
  void clear();
  void copyTargetToImage(int x1, int y1, int x2, int y2, const ImageEntry& image);
  void blur(const ImageEntry& image, double sigma);
  void flush();
  std::uint32_t readPixel(const ImageEntry* image, int x, int y);

  // The draw-command listener (null: none): sees a line per executed command.
  void setObserver(DrawCommandListener listener) { fObserver.store(listener, std::memory_order_relaxed); }
  // Any thread: whether describing commands is worth the formatting.
  bool observing() const { return fObserver.load(std::memory_order_relaxed) != nullptr; }
  void observe(const std::string& line) {
    if (DrawCommandListener listener = fObserver.load(std::memory_order_relaxed)) listener(line);
  }

 private:
  Renderer() = default;
  raster::Surface& targetSurface();

  std::unique_ptr<raster::BandPool> fPool;
  std::shared_ptr<raster::Surface> fBackBuffer;
  std::shared_ptr<ImageEntry> fTarget;
  raster::DrawBatch fBatch;
  std::vector<std::shared_ptr<const void>> fBatchKeepAlive;
  int fOpacity = 255;
  bool fBilinear = false;
  bool fCreateOptionA = false;
  bool fCreateOptionB = false;
  std::atomic<DrawCommandListener> fObserver{nullptr};
};

}  // namespace kit
