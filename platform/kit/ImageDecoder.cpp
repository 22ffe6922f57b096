#include "platform/kit/ImageDecoder.h"

#include <SDL.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace kit {

namespace {

// Refuses images whose pixels would not fit in memory sensibly (a hostile header can claim anything).
constexpr long long kMaxPixels = 8192LL * 8192LL;

bool sizeAcceptable(long long w, long long h) { return w > 0 && h > 0 && w * h <= kMaxPixels; }

struct PngReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->offset) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
}

std::shared_ptr<raster::Surface> decodePng(const std::string& bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, [](png_structp, png_const_charp) {});
  if (png == nullptr) return nullptr;
  png_infop info = png_create_info_struct(png);
  // Objects live outside the setjmp scope: a libpng error jumps back over this frame.
  std::shared_ptr<raster::Surface> surface;
  std::vector<png_bytep> rows;
  std::vector<unsigned char> rgba;
  png_uint_32 w = 0;
  png_uint_32 h = 0;
  bool decoded = false;
  PngReader reader{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &reader, pngRead);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    if (!sizeAcceptable(w, h)) png_error(png, "size");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    decoded = true;
  }
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!decoded) return nullptr;
  surface = std::make_shared<raster::Surface>(static_cast<int>(w), static_cast<int>(h));
  for (png_uint_32 y = 0; y < h; ++y) {
    const unsigned char* p = rows[y];
    std::uint32_t* out = surface->row(static_cast<int>(y));
    for (png_uint_32 x = 0; x < w; ++x, p += 4) out[x] = raster::argb(p[3], p[0], p[1], p[2]);
  }
  return surface;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

std::shared_ptr<raster::Surface> decodeJpeg(const std::string& bytes) {
  jpeg_decompress_struct cinfo;
  JpegError error;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  error.manager.output_message = [](j_common_ptr) {};
  // Objects live outside the setjmp scope: a libjpeg error jumps back over this frame.
  std::shared_ptr<raster::Surface> surface;
  std::shared_ptr<raster::Surface> result;
  std::vector<unsigned char> line;
  bool decoded = false;
  jpeg_create_decompress(&cinfo);
  if (setjmp(error.jump) == 0) {
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    if (!sizeAcceptable(cinfo.image_width, cinfo.image_height)) std::longjmp(error.jump, 1);
    jpeg_start_decompress(&cinfo);
    result = std::make_shared<raster::Surface>(static_cast<int>(cinfo.output_width),
                                               static_cast<int>(cinfo.output_height));
    line.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
      int y = static_cast<int>(cinfo.output_scanline);
      JSAMPROW row = line.data();
      jpeg_read_scanlines(&cinfo, &row, 1);
      std::uint32_t* out = result->row(y);
      for (unsigned x = 0; x < cinfo.output_width; ++x) {
        const unsigned char* p = line.data() + x * cinfo.output_components;
        out[x] = raster::argb(255, p[0], p[1], p[2]);
      }
    }
    jpeg_finish_decompress(&cinfo);
    decoded = true;
  }
  jpeg_destroy_decompress(&cinfo);
  if (decoded) surface = std::move(result);
  return surface;
}

std::shared_ptr<raster::Surface> decodeBmp(const std::string& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (rw == nullptr) return nullptr;
  SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
  if (loaded == nullptr) return nullptr;
  std::shared_ptr<raster::Surface> surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (converted != nullptr && sizeAcceptable(converted->w, converted->h)) {
    auto result = std::make_shared<raster::Surface>(converted->w, converted->h);
    for (int y = 0; y < converted->h; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(converted->pixels) +
                                                              static_cast<std::size_t>(y) * converted->pitch);
      std::uint32_t* out = result->row(y);
      for (int x = 0; x < converted->w; ++x) out[x] = in[x] | 0xFF000000u;
    }
    surface = std::move(result);
  }
  if (converted != nullptr) SDL_FreeSurface(converted);
  return surface;
}

}  // namespace

std::shared_ptr<raster::Surface> decodeImage(const std::string& bytes) {
  if (bytes.size() > INT32_MAX) return nullptr;
  auto starts = [&](const char* magic, std::size_t n) { return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0; };
  if (starts("\x89PNG", 4)) return decodePng(bytes);
  if (starts("\xFF\xD8", 2)) return decodeJpeg(bytes);
  if (starts("BM", 2)) return decodeBmp(bytes);
  return nullptr;
}

}  // namespace kit
