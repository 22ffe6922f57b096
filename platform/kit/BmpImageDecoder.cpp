// BMP through SDL, behind a check of our own: SDL makes the whole pixel buffer the header asks for before it reads
// a single row, so the header's size, depth and (for uncompressed files) the data it must be followed by are
// checked first. The rows are then turned into the kit's format a band at a time.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "platform/kit/ImageFormatDecoders.h"
#include "platform/kit/ImageRowSink.h"

namespace kit {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
constexpr int kBandRows = 64;

std::uint32_t littleEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

struct BmpHeader {
  long long width = 0;
  long long height = 0;  // rows, whichever way they are stored
  int bitsPerPixel = 0;
  std::uint32_t compression = kUncompressed;
  std::uint32_t dataOffset = 0;
};

std::optional<BmpHeader> readHeader(ImageSource& source) {
  unsigned char bytes[kFileHeaderSize + kInfoHeaderSize] = {};
  const std::size_t got = source.read(bytes, sizeof bytes);
  if (got < kFileHeaderSize + kCoreHeaderSize || !source.seek(0)) return std::nullopt;
  BmpHeader header;
  header.dataOffset = littleEndian(bytes + 10, 4);
  const std::uint32_t infoSize = littleEndian(bytes + 14, 4);
  if (infoSize == kCoreHeaderSize) {
    header.width = littleEndian(bytes + 18, 2);
    header.height = littleEndian(bytes + 20, 2);
    header.bitsPerPixel = static_cast<int>(littleEndian(bytes + 24, 2));
  } else if (infoSize >= kInfoHeaderSize && got == sizeof bytes) {
    header.width = static_cast<std::int32_t>(littleEndian(bytes + 18, 4));
    // A negative height stores the rows top down.
    header.height = std::abs(static_cast<long long>(static_cast<std::int32_t>(littleEndian(bytes + 22, 4))));
    header.bitsPerPixel = static_cast<int>(littleEndian(bytes + 28, 2));
    header.compression = littleEndian(bytes + 30, 4);
  } else {
    return std::nullopt;
  }
  const int depth = header.bitsPerPixel;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return std::nullopt;
  return header;
}

// An uncompressed file must hold every row the header announces; SDL would make the buffer before finding out.
bool holdsItsRows(const BmpHeader& header, std::int64_t fileSize) {
  if (header.compression != kUncompressed && header.compression != kBitFields &&
      header.compression != kAlphaBitFields) {
    return true;
  }
  const long long rowBytes = (header.width * header.bitsPerPixel + 31) / 32 * 4;
  return fileSize < 0 || header.dataOffset + rowBytes * header.height <= fileSize;
}

// SDL keeps 1- and 4-bit images at 8 bits a pixel, the others at their own depth, rows padded to 4 bytes.
std::size_t sdlSurfaceBytes(const BmpHeader& header) {
  const long long bytesPerPixel = header.bitsPerPixel <= 8 ? 1 : header.bitsPerPixel / 8;
  return static_cast<std::size_t>((header.width * bytesPerPixel + 3) / 4 * 4 * header.height);
}

// SDL reading from the image source, which keeps no position of its own.
struct SourceStream {
  ImageSource* source;
  Sint64 position;
  Sint64 size;
};

SourceStream& streamOf(SDL_RWops* rw) { return *static_cast<SourceStream*>(rw->hidden.unknown.data1); }

SDL_RWops* openStream(SourceStream& stream) {
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) return nullptr;
  rw->hidden.unknown.data1 = &stream;
  rw->size = [](SDL_RWops* rw) -> Sint64 { return streamOf(rw).size; };
  rw->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
    SourceStream& stream = streamOf(rw);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? stream.position : stream.size;
    if (base < 0 || offset < -base || offset > INT64_MAX - base) return -1;
    const Sint64 target = base + offset;
    if (!stream.source->seek(static_cast<std::uint64_t>(target))) return -1;
    stream.position = target;
    return target;
  };
  rw->read = [](SDL_RWops* rw, void* out, size_t size, size_t count) -> size_t {
    SourceStream& stream = streamOf(rw);
    if (size == 0 || count > SIZE_MAX / size) return 0;
    const std::size_t got = stream.source->read(out, size * count);
    stream.position += static_cast<Sint64>(got);
    return got / size;
  };
  rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
  rw->close = [](SDL_RWops*) { return 0; };
  return rw;
}

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

ImageFailure sdlFailure() {
  return std::strcmp(SDL_GetError(), "Out of memory") == 0 ? ImageFailure::OutOfMemory : ImageFailure::Unreadable;
}

// Pushes the loaded surface's rows as 0xFFRRGGBB (BMP alpha is not used), converting a band of rows at a time.
bool pushRows(SDL_Surface* loaded, ImageRowSink& sink) {
  auto* pixels = static_cast<unsigned char*>(loaded->pixels);
  for (int top = 0; top < loaded->h; top += kBandRows) {
    const int rows = std::min(kBandRows, loaded->h - top);
    SurfacePtr band(SDL_CreateRGBSurfaceWithFormatFrom(pixels + static_cast<std::size_t>(top) * loaded->pitch,
                                                       loaded->w, rows, loaded->format->BitsPerPixel,
                                                       loaded->pitch, loaded->format->format));
    if (!band || (loaded->format->palette != nullptr &&
                  SDL_SetSurfacePalette(band.get(), loaded->format->palette) != 0)) {
      return false;
    }
    SurfacePtr converted(SDL_ConvertSurfaceFormat(band.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) return false;
    for (int y = 0; y < rows; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(converted->pixels) +
                                                   static_cast<std::size_t>(y) * converted->pitch);
      for (int x = 0; x < converted->w; ++x) row[x] |= 0xFF000000u;
      if (sink.direct()) {
        std::copy(row, row + converted->w, sink.keptRow(top + y));
      } else {
        sink.push(row);
      }
    }
  }
  return true;
}

}  // namespace

DecodedImage decodeBmp(ImageSource& source, const ImageFit& fit) {
  const std::optional<BmpHeader> header = readHeader(source);
  if (!header) return {nullptr, ImageFailure::Unreadable};
  if (!imageAccepted(header->width, header->height, fit)) return {nullptr, ImageFailure::TooLarge};
  SourceStream stream{&source, 0, source.size()};
  if (!holdsItsRows(*header, stream.size)) return {nullptr, ImageFailure::Unreadable};
  const ImageSize own{static_cast<int>(header->width), static_cast<int>(header->height)};
  const ImageSize kept = keptSizeFor(own, fit);
  const DecodeMemoryBudget::Reservation reservation =
      reserveDecodeMemory(sdlSurfaceBytes(*header) + ImageRowSink::workingBytes(own, kept) +
                          2 * static_cast<std::size_t>(own.width) * kBandRows * sizeof(std::uint32_t));
  if (!reservation.granted()) return {nullptr, ImageFailure::TooLarge};
  try {
    SDL_RWops* rw = openStream(stream);
    if (rw == nullptr) return {nullptr, ImageFailure::OutOfMemory};
    SurfacePtr loaded(SDL_LoadBMP_RW(rw, 0));
    SDL_FreeRW(rw);
    if (!loaded) return {nullptr, sdlFailure()};
    if (loaded->w != own.width || loaded->h != own.height) return {nullptr, ImageFailure::Unreadable};
    ImageRowSink sink(own, kept);
    if (!pushRows(loaded.get(), sink)) return {nullptr, sdlFailure()};
    return {sink.finish(), ImageFailure::None};
  } catch (const std::bad_alloc&) {
    return {nullptr, ImageFailure::OutOfMemory};
  }
}

}  // namespace kit
