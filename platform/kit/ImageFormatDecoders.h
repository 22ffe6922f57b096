// The per-format halves of the image decoder. Each one is handed the source at its start and the image's kept
// size chooser; it reads the header, checks it, takes its working memory from the decode budget and decodes the
// rows into an ImageRowSink.
#pragma once

#include <cstdint>

#include "platform/kit/DecodeMemoryBudget.h"
#include "platform/kit/ImageDecoder.h"

namespace kit {

// A size within the limits (the kept size of every decode is one too).
bool imageSizeAcceptable(long long width, long long height);
// A size within the limits that the fit takes: a fit refuses an image by keeping no pixels of it. Asked with the
// header's size, before any decoding.
bool imageAccepted(long long width, long long height, const ImageFit& fit);
// The kept size for an image of this size, limited to 1..kMaxImageSide per side.
ImageSize keptSizeFor(ImageSize own, const ImageFit& fit);
// The decode budget's reservation for `bytes`; not granted when they exceed the budget.
DecodeMemoryBudget::Reservation reserveDecodeMemory(std::size_t bytes);

DecodedImage decodePng(ImageSource& source, const ImageFit& fit);
DecodedImage decodeJpeg(ImageSource& source, const ImageFit& fit);
DecodedImage decodeBmp(ImageSource& source, const ImageFit& fit);

}  // namespace kit
