/*
 * Singleton drawing state: draws into the current target queue in a DrawBatch with their keepAlive
 * owners, and each direct pixel operation flushes the batch first. A BandPool of 1 to 8 threads,
 * made once, runs batches, clears and blurs in bands.
 */
#include "platform/kit/Renderer.h"

#include <algorithm>
#include <thread>

namespace kit {

Renderer& Renderer::instance() {
  static Renderer renderer;
  return renderer;
}

void Renderer::reset(int width, int height) {
  if (!fPool) {
    // hardware_concurrency may return 0: clamped, 0 gives 1 thread and 16 gives 8.
    int threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    fPool = std::make_unique<raster::BandPool>(threads);
  }
  fBatch = raster::DrawBatch();
  fBatchKeepAlive.clear();
  fBackBuffer = std::make_shared<raster::Surface>(width, height, raster::argb(255, 0, 0, 0));
  fBackBuffer->setHasAlpha(false);
  fTarget = nullptr;
  fOpacity = 255;
  fBilinear = false;
  fCreateOptionA = false;
  fCreateOptionB = false;
}

void Renderer::release() {
  fBatch = raster::DrawBatch();
  fBatchKeepAlive.clear();
  fTarget = nullptr;
  fBackBuffer.reset();
}

const raster::Surface& Renderer::flushedBackBuffer() {
  // While another target is selected the back buffer has no queued draws, since setTarget flushed
  // them before switching.
  if (fTarget == nullptr) flush();
  return *fBackBuffer;
}

raster::Surface& Renderer::targetSurface() { return fTarget ? *fTarget->pixels : *fBackBuffer; }

void Renderer::setTarget(std::shared_ptr<ImageEntry> target) {
  flush();
  fTarget = std::move(target);
}

void Renderer::draw(raster::ImageDraw draw, bool useImageAlpha, std::shared_ptr<const void> keepAlive) {
  draw.opacity = fOpacity;
  draw.useImageAlpha = useImageAlpha;
  draw.bilinear = fBilinear;
  raster::Surface& target = targetSurface();
  if (draw.source.surface == &target) {
    // Drawing a target into itself: the bands would read pixels other bands are writing.
    flush();
    // The copy is a snapshot of the source, drawn unbatched over all rows so it may be destroyed
    // at return.
    raster::Surface copy = target;
    draw.source.surface = &copy;
    raster::drawImage(target, draw, 0, target.height());
    return;
  }
  fBatch.add(draw);
  // keepAlive holds what the draw points at until the batch runs; flush releases them all.
  fBatchKeepAlive.push_back(std::move(keepAlive));
}

void Renderer::clear() {
  flush();
  raster::Surface& target = targetSurface();
  // Targets with alpha clear to transparent zero, opaque ones to opaque black.
  const std::uint32_t value = target.hasAlpha() ? 0u : raster::argb(255, 0, 0, 0);
  // Every frame starts with a clear of the whole back buffer: fill it in bands like any other draw.
  fPool->run(target.height(), [&](int y0, int y1) { target.fillRows(value, y0, y1); });
}

void Renderer::copyTargetToImage(int x1, int y1, int x2, int y2, const ImageEntry& image) {
  flush();
  raster::copyRect(targetSurface(), x1, y1, x2, y2, *image.pixels);
}

void Renderer::blur(const ImageEntry& image, double sigma) {
  flush();
  raster::gaussianBlur(*image.pixels, sigma, *fPool);
}

void Renderer::flush() {
  // After release() there is no back buffer, and the batch stays queued.
  if (fBatch.empty() || !fBackBuffer) return;
  fBatch.execute(targetSurface(), *fPool);
  fBatchKeepAlive.clear();
}

std::uint32_t Renderer::readPixel(const ImageEntry* image, int x, int y) {
  flush();
  const raster::Surface& surface = image ? *image->pixels : *fBackBuffer;
  int px = image ? image->x + x : x;
  int py = image ? image->y + y : y;
  // Positions outside the surface, image offset included, read as 0.
  if (px < 0 || py < 0 || px >= surface.width() || py >= surface.height()) return 0;
  return surface.pixel(px, py);
}

}  // namespace kit
