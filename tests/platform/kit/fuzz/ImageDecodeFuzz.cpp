// Any bytes as an image file, through the kit's decoder with its size limits and decode budget: it never crashes,
// reads out of bounds or leaks, and a decoded image has exactly the size asked for. Each input is decoded
// straight to a small kept size, to one grown on one axis, and (when its header claims no more than a million
// pixels, to keep runs fast) whole.
#include <cstdlib>
#include <string_view>

#include "platform/kit/DecodeMemoryBudget.h"
#include "platform/kit/ImageDecoder.h"
#include "platform/kit/MemoryImageSource.h"

namespace {

constexpr long long kLargestWholeDecode = 1 << 20;

void decodeAndCheck(std::string_view bytes, const kit::ImageFit& fit, kit::ImageSize expected) {
  kit::MemoryImageSource source(bytes);
  const kit::DecodedImage decoded = kit::decodeImage(source, fit);
  if (decoded.pixels && (decoded.pixels->width() != expected.width || decoded.pixels->height() != expected.height)) {
    std::abort();
  }
  if ((decoded.pixels == nullptr) == (decoded.failure == kit::ImageFailure::None)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kit::ImageSize own;
  const kit::ImageSize small{24, 18};
  decodeAndCheck(bytes, [&](kit::ImageSize size) {
    own = size;
    return small;
  }, small);
  if (own.width > 0 && static_cast<long long>(own.width) * own.height <= kLargestWholeDecode) {
    const kit::ImageSize grown{std::min(own.width * 3, kit::kMaxImageSide), std::max(1, own.height / 2)};
    decodeAndCheck(bytes, [&](kit::ImageSize) { return grown; }, grown);
    decodeAndCheck(bytes, {}, own);
  }
  if (kit::DecodeMemoryBudget::instance().inUse() != 0) std::abort();
  return 0;
}
