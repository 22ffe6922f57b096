// Builds the image the kit keeps from an image's rows, taken top to bottom as they are decoded: a straight copy
// when the kept size is the image's own, otherwise a resampling in the same pass, so that a large picture kept
// small is never held whole. Shrinking averages the area each kept pixel covers, growing interpolates between
// the two nearest pixels (each axis on its own); colours are weighted by alpha, so transparent pixels do not
// darken their neighbours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kit/ImageDecoder.h"
#include "platform/raster/Surface.h"

namespace kit {

class ImageRowSink {
 public:
  // Makes the kept image (and the sums of a resampling): std::bad_alloc when memory is short.
  ImageRowSink(ImageSize own, ImageSize kept);
  ImageRowSink(const ImageRowSink&) = delete;
  ImageRowSink& operator=(const ImageRowSink&) = delete;

  // Memory the sink takes for these sizes, for the decode budget.
  static std::size_t workingBytes(ImageSize own, ImageSize kept);

  // A straight copy: decoders may then write the kept image's rows themselves instead of pushing them.
  bool direct() const { return fDirect; }
  std::uint32_t* keptRow(int y) { return fImage->row(y); }

  // The next row of the image, own.width pixels of 0xAARRGGBB.
  void push(const std::uint32_t* row);
  // The kept image. Rows never pushed stay transparent.
  std::shared_ptr<raster::Surface> finish();

 private:
  // The source pixels that make each kept pixel along one axis, with their weights (adding up to 1).
  struct AxisTaps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::size_t> offset;
    std::vector<float> weights;
  };
  static AxisTaps makeTaps(int own, int kept);
  void resampleRow(const std::uint32_t* row);

  const ImageSize fOwn;
  const ImageSize fKept;
  const bool fDirect;
  std::shared_ptr<raster::Surface> fImage;
  int fNextRow = 0;
  AxisTaps fColumns;
  AxisTaps fRows;
  int fFirstOpenRow = 0;        // kept rows above it have had all their source rows
  std::vector<float> fUnpacked;  // one source row as floats: alpha-weighted B, G, R, then alpha
  std::vector<float> fRowSums;   // that row resampled across, in the same order
  std::vector<float> fSums;      // the kept image's sums, four floats a pixel in the same order
};

}  // namespace kit
