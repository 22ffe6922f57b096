// Handles of the kit's images: whole images, tiles, sub-images and render targets. Tiles and sub-images share
// their parent's pixels (reference-counted); a handle is never reused within a run, so a stale handle never names
// a newer image.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/raster/Surface.h"

namespace kit {

struct ImageEntry {
  std::shared_ptr<raster::Surface> pixels;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool renderTarget = false;

  raster::SourceRect source() const { return {pixels.get(), x, y, width, height}; }
};

class ImageTable {
 public:
  static ImageTable& instance();
  static bool isImageHandle(int handle) { return (handle & 0x7F000000) == kImageTag; }

  // Any thread.
  int add(std::shared_ptr<ImageEntry> entry);
  std::shared_ptr<ImageEntry> find(int handle);
  bool remove(int handle);
  void clear();

 private:
  static constexpr int kImageTag = 0x01000000;
  ImageTable() = default;

  std::mutex fMutex;
  std::unordered_map<int, std::shared_ptr<ImageEntry>> fEntries;
  int fNextSerial = 1;
};

}  // namespace kit
