// Image files for tests, made in memory: PNG (plain or interlaced), JPEG (baseline or progressive) and BMP (24-bit
// or 8-bit with a grey palette), from a function giving 0xAARRGGBB per pixel, and bare BMP headers that claim any
// size. Test programs that use it link libpng and libjpeg (the kit brings both).
#pragma once

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace image_fixtures {

using PixelAt = std::function<std::uint32_t(int x, int y)>;

// A smooth picture: gradients and a soft disc, no detail finer than a few pixels.
inline std::uint32_t smoothPixel(int x, int y, int width, int height) {
  const int dx = x - width / 2;
  const int dy = y - height / 2;
  const int disc = std::max(0, 255 - (dx * dx + dy * dy) * 255 / (width * width / 4 + 1));
  return 0xFF000000u | static_cast<std::uint32_t>(x * 255 / std::max(1, width - 1)) << 16 |
         static_cast<std::uint32_t>(y * 255 / std::max(1, height - 1)) << 8 | static_cast<std::uint32_t>(disc);
}

// Rows are made one at a time unless interlaced, so large plain images need no whole copy in memory.
inline std::string png(int width, int height, const PixelAt& pixel, bool interlaced = false, int compression = 6,
                       int filters = PNG_ALL_FILTERS) {
  std::string bytes;
  png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(write);
  std::vector<unsigned char> image(static_cast<std::size_t>(width) * (interlaced ? height : 1) * 4);
  auto rowAt = [&](int y) { return image.data() + static_cast<std::size_t>(interlaced ? y : 0) * width * 4; };
  auto makeRow = [&](int y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      unsigned char* out = rowAt(y) + x * 4;
      out[0] = static_cast<unsigned char>(p >> 16);
      out[1] = static_cast<unsigned char>(p >> 8);
      out[2] = static_cast<unsigned char>(p);
      out[3] = static_cast<unsigned char>(p >> 24);
    }
  };
  if (setjmp(png_jmpbuf(write)) != 0) throw std::runtime_error("png fixture");
  png_set_write_fn(
      write, &bytes,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      nullptr);
  png_set_compression_level(write, compression);
  png_set_filter(write, PNG_FILTER_TYPE_BASE, filters);
  png_set_IHDR(write, info, width, height, 8, PNG_COLOR_TYPE_RGBA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(write, info);
  if (interlaced) {
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      makeRow(y);
      rows[y] = rowAt(y);
    }
    png_write_image(write, rows.data());
  } else {
    for (int y = 0; y < height; ++y) {
      makeRow(y);
      png_write_row(write, rowAt(y));
    }
  }
  png_write_end(write, nullptr);
  png_destroy_write_struct(&write, &info);
  return bytes;
}

// A large picture of one colour, quick to make and small on disk.
inline std::string plainPng(int width, int height, std::uint32_t argb) {
  return png(width, height, [argb](int, int) { return argb; }, false, 9, PNG_FILTER_NONE);
}

inline std::string jpeg(int width, int height, const PixelAt& pixel, bool progressive = false, int quality = 95) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> line(static_cast<std::size_t>(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      line[x * 3 + 0] = static_cast<JSAMPLE>(p >> 16);
      line[x * 3 + 1] = static_cast<JSAMPLE>(p >> 8);
      line[x * 3 + 2] = static_cast<JSAMPLE>(p);
    }
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

inline void putLittleEndian(std::string& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// File and info headers of a bottom-up BMP; `dataBytes` is what the pixel data takes.
inline std::string bmpHeaders(std::int32_t width, std::int32_t height, int bitsPerPixel, std::uint32_t paletteBytes,
                              std::uint32_t dataBytes) {
  std::string bytes = "BM";
  const std::uint32_t offset = 54 + paletteBytes;
  putLittleEndian(bytes, offset + dataBytes, 4);
  putLittleEndian(bytes, 0, 4);
  putLittleEndian(bytes, offset, 4);
  putLittleEndian(bytes, 40, 4);
  putLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
  putLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
  putLittleEndian(bytes, 1, 2);
  putLittleEndian(bytes, static_cast<std::uint32_t>(bitsPerPixel), 2);
  putLittleEndian(bytes, 0, 4);  // uncompressed
  putLittleEndian(bytes, dataBytes, 4);
  putLittleEndian(bytes, 2835, 4);
  putLittleEndian(bytes, 2835, 4);
  putLittleEndian(bytes, 0, 4);
  putLittleEndian(bytes, 0, 4);
  return bytes;
}

// 24-bit, or 8-bit with a palette of 256 greys (each pixel then takes the grey of its green channel).
inline std::string bmp(int width, int height, const PixelAt& pixel, int bitsPerPixel = 24) {
  const int rowBytes = (width * bitsPerPixel / 8 + 3) / 4 * 4;
  const std::uint32_t paletteBytes = bitsPerPixel == 8 ? 256 * 4 : 0;
  std::string bytes = bmpHeaders(width, height, bitsPerPixel, paletteBytes, static_cast<std::uint32_t>(rowBytes * height));
  for (std::uint32_t grey = 0; grey < paletteBytes / 4; ++grey) putLittleEndian(bytes, grey * 0x010101u, 4);
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixel(x, y);
      if (bitsPerPixel == 8) {
        row += static_cast<char>(p >> 8);
      } else {
        putLittleEndian(row, p & 0xFFFFFF, 3);
      }
    }
    row.resize(static_cast<std::size_t>(rowBytes), '\0');
    bytes += row;
  }
  return bytes;
}

// Headers claiming width x height at 24 bits, padded with zeros to `fileSize` bytes and no more.
inline std::string bmpClaiming(std::int32_t width, std::int32_t height, std::size_t fileSize) {
  std::string bytes = bmpHeaders(width, height, 24, 0, static_cast<std::uint32_t>(width) * 3u * height);
  bytes.resize(std::max(fileSize, bytes.size()), '\0');
  return bytes;
}

}  // namespace image_fixtures
