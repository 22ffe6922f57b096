// PNG through libpng: the header (IHDR) is checked before libpng runs, libpng's own limits guard the chunks, and
// non-interlaced images go row by row into the sink, so a large one kept small never exists whole in memory.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "platform/kit/ImageFormatDecoders.h"
#include "platform/kit/ImageRowSink.h"

namespace kit {

namespace {

constexpr std::size_t kSignatureAndIhdrStart = 24;  // signature, chunk length, "IHDR", width, height
// Ancillary chunks (texts, colour profiles) larger than this, also once decompressed, are refused.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;
constexpr png_uint_32 kMaxCachedChunks = 128;
// libpng's own row buffers (the raw row and the previous one, up to 8 bytes a pixel) and inflate state.
constexpr std::size_t kLibpngBytesPerColumn = 3 * 8;
constexpr std::size_t kLibpngFixedBytes = std::size_t{256} << 10;

std::uint32_t bigEndian32(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         bytes[3];
}

void readFromSource(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<ImageSource*>(png_get_io_ptr(png));
  if (source->read(out, length) != length) png_error(png, "truncated");
}

// libpng leaves RGBA bytes in the row; the kit keeps 0xAARRGGBB words, converted in place.
void rgbaBytesToArgb(std::uint32_t* row, int width) {
  for (int x = 0; x < width; ++x) {
    const auto* p = reinterpret_cast<const unsigned char*>(row + x);
    row[x] = raster::argb(p[3], p[0], p[1], p[2]);
  }
}

class PngReadStruct {
 public:
  PngReadStruct() {
    // Errors jump straight back (libpng would print them first), warnings are dropped.
    fPng = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp png, png_const_charp) { png_longjmp(png, 1); },
        [](png_structp, png_const_charp) {});
    if (fPng != nullptr) fInfo = png_create_info_struct(fPng);
  }
  ~PngReadStruct() {
    if (fPng != nullptr) png_destroy_read_struct(&fPng, fInfo != nullptr ? &fInfo : nullptr, nullptr);
  }
  PngReadStruct(const PngReadStruct&) = delete;
  PngReadStruct& operator=(const PngReadStruct&) = delete;

  bool made() const { return fPng != nullptr && fInfo != nullptr; }
  png_structp png() const { return fPng; }
  png_infop info() const { return fInfo; }

 private:
  png_structp fPng = nullptr;
  png_infop fInfo = nullptr;
};

// Runs `step` under libpng's error jump; false when libpng reported an error. A jump skips destructors, so the
// step keeps no objects of its own that have one: everything it touches lives in the caller.
template <typename Step>
bool underPngErrorJump(png_structp png, Step&& step) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  step();
  return true;
}

// The image size from the IHDR chunk, which the format requires first; nothing when there is none.
std::optional<ImageSize> headerSize(ImageSource& source) {
  unsigned char header[kSignatureAndIhdrStart];
  if (source.read(header, sizeof header) != sizeof header || std::memcmp(header + 12, "IHDR", 4) != 0 ||
      !source.seek(0)) {
    return std::nullopt;
  }
  return ImageSize{static_cast<int>(std::min<std::uint32_t>(bigEndian32(header + 16), INT32_MAX)),
                   static_cast<int>(std::min<std::uint32_t>(bigEndian32(header + 20), INT32_MAX))};
}

}  // namespace

DecodedImage decodePng(ImageSource& source, const ImageFit& fit) {
  const std::optional<ImageSize> own = headerSize(source);
  if (!own) return {nullptr, ImageFailure::Unreadable};
  if (!imageAccepted(own->width, own->height, fit)) return {nullptr, ImageFailure::TooLarge};
  try {
    PngReadStruct read;
    if (!read.made()) return {nullptr, ImageFailure::OutOfMemory};
    png_structp png = read.png();
    bool interlaced = false;
    const bool headerRead = underPngErrorJump(png, [&] {
      png_set_read_fn(png, &source, readFromSource);
      png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
      png_set_chunk_malloc_max(png, kMaxChunkBytes);
      png_set_chunk_cache_max(png, kMaxCachedChunks);
      // The image data's own checksum costs a tenth of the decode; the chunk checksums are still checked.
      png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
      png_read_info(png, read.info());
      png_set_expand(png);
      png_set_strip_16(png);
      png_set_gray_to_rgb(png);
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
      interlaced = png_set_interlace_handling(png) > 1;
      png_read_update_info(png, read.info());
    });
    if (!headerRead) return {nullptr, ImageFailure::Unreadable};

    const ImageSize kept = keptSizeFor(*own, fit);
    const auto width = static_cast<std::size_t>(own->width);
    const std::size_t pixels = width * static_cast<std::size_t>(own->height);
    const bool direct = own->width == kept.width && own->height == kept.height;
    // Interlaced images arrive pass by pass, so libpng needs the whole image: the kept one when it is the same.
    const std::size_t rowPixels = interlaced ? (direct ? 0 : pixels) : (direct ? 0 : width);
    const DecodeMemoryBudget::Reservation reservation =
        reserveDecodeMemory(ImageRowSink::workingBytes(*own, kept) + rowPixels * sizeof(std::uint32_t) +
                            width * kLibpngBytesPerColumn + kLibpngFixedBytes);
    if (!reservation.granted()) return {nullptr, ImageFailure::TooLarge};

    ImageRowSink sink(*own, kept);
    std::vector<std::uint32_t> rows(rowPixels);
    auto rowAt = [&](int y) {
      return direct ? sink.keptRow(y) : rows.data() + (interlaced ? static_cast<std::size_t>(y) * width : 0);
    };
    std::vector<png_bytep> rowPointers(interlaced ? static_cast<std::size_t>(own->height) : 0);
    for (int y = 0; y < static_cast<int>(rowPointers.size()); ++y) {
      rowPointers[y] = reinterpret_cast<png_bytep>(rowAt(y));
    }
    const bool decoded = underPngErrorJump(png, [&] {
      if (interlaced) {
        png_read_image(png, rowPointers.data());
        for (int y = 0; y < own->height; ++y) {
          rgbaBytesToArgb(rowAt(y), own->width);
          if (!direct) sink.push(rowAt(y));
        }
        return;
      }
      for (int y = 0; y < own->height; ++y) {
        std::uint32_t* row = rowAt(y);
        png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
        rgbaBytesToArgb(row, own->width);
        if (!direct) sink.push(row);
      }
    });
    if (!decoded) return {nullptr, ImageFailure::Unreadable};
    return {sink.finish(), ImageFailure::None};
  } catch (const std::bad_alloc&) {
    return {nullptr, ImageFailure::OutOfMemory};
  }
}

}  // namespace kit
