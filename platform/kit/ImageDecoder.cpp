/*
 * Holds the size checks and budget access that the format decoders share. Picks a decoder by the
 * first bytes of the source, and resizes a finished surface by feeding its rows through an
 * ImageRowSink.
 */
#include "platform/kit/ImageDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/kit/ImageFormatDecoders.h"
#include "platform/kit/ImageRowSink.h"

namespace kit {

bool imageSizeAcceptable(long long width, long long height) {
  // The sides are bounded first, so the product fits in long long. 16384 by 16384 passes the side
  // checks, yet 268,435,456 pixels is over 67,108,864, so it is refused.
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

bool imageAccepted(long long width, long long height, const ImageFit& fit) {
  if (!imageSizeAcceptable(width, height)) return false;
  if (!fit) return true;
  const ImageSize kept = fit({static_cast<int>(width), static_cast<int>(height)});
  return kept.width > 0 && kept.height > 0;
}

ImageSize keptSizeFor(ImageSize own, const ImageFit& fit) {
  if (!fit) return own;
  const ImageSize kept = fit(own);
  return {std::clamp(kept.width, 1, kMaxImageSide), std::clamp(kept.height, 1, kMaxImageSide)};
}

DecodeMemoryBudget::Reservation reserveDecodeMemory(std::size_t bytes) {
  return DecodeMemoryBudget::instance().reserve(bytes);
}

DecodedImage decodeImage(ImageSource& source, const ImageFit& fit) {
  unsigned char magic[4] = {};
  const std::size_t got = source.seek(0) ? source.read(magic, sizeof magic) : 0;
  // The decoders read from the start, so the source is rewound again after the sniff; a source
  // that cannot seek is refused.
  if (!source.seek(0)) return {nullptr, ImageFailure::Unreadable};
  auto starts = [&](const char* expected, std::size_t n) { return got >= n && std::memcmp(magic, expected, n) == 0; };
  if (starts("\x89PNG", 4)) return decodePng(source, fit);
  if (starts("\xFF\xD8", 2)) return decodeJpeg(source, fit);
  if (starts("BM", 2)) return decodeBmp(source, fit);
  return {nullptr, ImageFailure::Unreadable};
}

std::shared_ptr<raster::Surface> resizeImage(const raster::Surface& pixels, ImageSize size) {
  if (!imageSizeAcceptable(size.width, size.height)) return nullptr;
  try {
    ImageRowSink sink({pixels.width(), pixels.height()}, size);
    for (int y = 0; y < pixels.height(); ++y) sink.push(pixels.row(y));
    return sink.finish();
  } catch (const std::bad_alloc&) {
    // Running out of memory while resampling gives null instead of an exception.
    return nullptr;
  }
}

}  // namespace kit
