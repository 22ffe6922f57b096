// The software rasteriser behind every kit draw: affine image draws with alpha blending, clears, rectangle copies
// and a Gaussian blur. Draws into one target are collected in a batch and executed in horizontal bands on a pool
// of threads; the result is the same, to the bit, as executing the draws one after another.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/Surface.h"

namespace raster {

// Maps a destination point to a source point: src = (a*dx + b*dy + c, d*dx + e*dy + f), where (dx, dy) is the
// centre of a destination pixel (x + 0.5, y + 0.5) and the result is in source pixel coordinates of the
// SourceRect (0,0 = its top-left corner, pixel centres at +0.5).
struct InverseAffine {
  double a = 1, b = 0, c = 0;
  double d = 0, e = 1, f = 0;
};

struct ImageDraw {
  SourceRect source;
  InverseAffine toSource;
  // Destination bounding box to visit (clipped to the target by the rasteriser); half-open [x0, x1) x [y0, y1).
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int opacity = 255;         // 0..255, multiplies the source alpha (SetDrawBlend's parameter)
  bool useImageAlpha = true; // false: the source is drawn as if every alpha were 255
  bool bilinear = false;     // false: nearest pixel
};

// Builders for the kit's draws. Each returns the draw with its bounding box; an empty box draws nothing.
// Plain draw: image top-left at (x, y), own size.
ImageDraw makePlainDraw(const SourceRect& source, int x, int y);
// Fills [x1, x2) x [y1, y2); x2 < x1 or y2 < y1 mirror the image.
ImageDraw makeStretchedDraw(const SourceRect& source, int x1, int y1, int x2, int y2);
// Scale (sx, sy) about the image point (px, py), then rotate by `angle` radians (clockwise on screen) about it,
// with (px, py) placed at (x, y). (px, py) may be fractional (w/2 for the centre of an odd-sized image).
// sx or sy 0 draws nothing; negative mirrors.
ImageDraw makeTransformedDraw(const SourceRect& source, double x, double y, double px, double py, double sx,
                              double sy, double angle);

// Draws one image into the rows [bandY0, bandY1) of the target.
void drawImage(Surface& target, const ImageDraw& draw, int bandY0, int bandY1);

// Copies the rectangle [x1, x2) x [y1, y2) of `from` into `to` at (0, 0), replacing pixels (clipped to both).
void copyRect(const Surface& from, int x1, int y1, int x2, int y2, Surface& to);

// A fixed pool of worker threads that runs one job in bands.
class BandPool {
 public:
  // `threads` counts the calling thread; 0 or less picks min(hardware threads, 8).
  explicit BandPool(int threads);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  int threads() const;
  // Calls job(y0, y1) for bands that together cover [0, height), in parallel; returns when all are done. The
  // calling thread works on bands too. Runs from several threads take turns; a job must not call run itself.
  template <typename Job>
  void run(int height, const Job& job);

 private:
  struct State;
  void runErased(int height, void (*call)(const void*, int, int), const void* job);
  std::unique_ptr<State> fState;
};

template <typename Job>
void BandPool::run(int height, const Job& job) {
  runErased(height, [](const void* j, int y0, int y1) { (*static_cast<const Job*>(j))(y0, y1); }, &job);
}

// In-place Gaussian blur with the given sigma in pixels (alpha included), in bands on the pool.
void gaussianBlur(Surface& surface, double sigma, BandPool& pool);

// Draws collected for one target, executed together in bands.
class DrawBatch {
 public:
  void add(const ImageDraw& draw) { fDraws.push_back(draw); }
  bool empty() const { return fDraws.empty(); }
  // Executes every draw in order into `target` and empties the batch.
  void execute(Surface& target, BandPool& pool);

 private:
  std::vector<ImageDraw> fDraws;
};

}  // namespace raster
