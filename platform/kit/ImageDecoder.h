// Decodes PNG (libpng), JPEG (libjpeg) and BMP (SDL, behind a header check of our own) into a straight-alpha
// surface. Images without alpha come out opaque; there is no colour key. The format goes by the content, not the
// name. Every header is checked against the size limits before any pixel buffer is made, and the working memory
// of a decode is taken from the kit's decode budget first, so no file can make the kit allocate without bound.
#pragma once

#include <memory>

#include "platform/kit/ImageSource.h"
#include "platform/kit/KitImageTypes.h"
#include "platform/raster/Surface.h"

namespace kit {

// The largest image the kit decodes: sides up to kMaxImageSide pixels, kMaxImagePixels pixels in all.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 8192LL * 8192LL;

using ImageSize = KitImageSize;
using ImageFailure = KitImageFailure;
// The kept size's sides are limited to 1..kMaxImageSide.
using ImageFit = KitImageFit;

struct DecodedImage {
  std::shared_ptr<raster::Surface> pixels;  // null on failure
  ImageFailure failure = ImageFailure::None;
};

// Any thread; blocks while the decode budget is taken by others. Reads the source from its start. With a fit that
// differs from the image's size, the pixels are resampled while they are decoded (a JPEG first scaled down in the
// codec as far as it stays larger), so that only interlaced PNG and progressive JPEG, which the codecs decode
// whole, and BMP are ever held at their full size.
DecodedImage decodeImage(ImageSource& source, const ImageFit& fit = {});

// Any thread. The pixels resampled to `size` (averaged when shrinking, interpolated when growing, alpha-weighted).
// Null when memory is short or the size is outside the limits.
std::shared_ptr<raster::Surface> resizeImage(const raster::Surface& pixels, ImageSize size);

}  // namespace kit
