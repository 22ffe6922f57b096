// JPEG through libjpeg: the header is checked before any output buffer, the codec scales down by itself (its DCT
// scaling, 1/8 to 8/8) as far as the image stays at least as large as the kept size, and the memory it may use for
// whole-image tables (progressive files) is limited to what was taken from the decode budget.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <memory>
#include <new>
#include <vector>

#include "platform/kit/ImageFormatDecoders.h"
#include "platform/kit/ImageRowSink.h"

namespace kit {

namespace {

constexpr std::size_t kInputChunk = 64 * 1024;
// A progressive file with more scans than this is refused: each scan is a pass over the whole image.
constexpr int kMaxScans = 500;
// Besides its whole-image tables, libjpeg keeps some rows per component and fixed tables.
constexpr std::size_t kLibjpegBytesPerColumn = 3 * 2 * 64;
constexpr std::size_t kLibjpegFixedBytes = std::size_t{1} << 20;
constexpr std::size_t kCoefficientBytesPerBlock = DCTSIZE2 * sizeof(JCOEF);

struct JpegInput {
  jpeg_source_mgr manager;
  ImageSource* source;
  JOCTET buffer[kInputChunk];
};

// Past the end of the data the codec is handed an end marker, as libjpeg's own sources do.
boolean fillInput(j_decompress_ptr cinfo) {
  auto* input = reinterpret_cast<JpegInput*>(cinfo->src);
  std::size_t got = input->source->read(input->buffer, kInputChunk);
  if (got == 0) {
    input->buffer[0] = 0xFF;
    input->buffer[1] = JPEG_EOI;
    got = 2;
  }
  input->manager.next_input_byte = input->buffer;
  input->manager.bytes_in_buffer = got;
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  auto* input = reinterpret_cast<JpegInput*>(cinfo->src);
  while (count > static_cast<long>(input->manager.bytes_in_buffer)) {
    count -= static_cast<long>(input->manager.bytes_in_buffer);
    fillInput(cinfo);
  }
  if (count > 0) {
    input->manager.next_input_byte += count;
    input->manager.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

struct JpegError {
  jpeg_error_mgr manager;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// Everything libjpeg works with, in one place that outlives its error jumps.
struct JpegDecompress {
  jpeg_decompress_struct cinfo{};
  JpegError error{};
  JpegInput input{};

  explicit JpegDecompress(ImageSource& source) {
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOut;
    error.manager.output_message = [](j_common_ptr) {};
    error.progress.progress_monitor = [](j_common_ptr common) {
      if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kMaxScans) jumpOut(common);
    };
    input.source = &source;
    input.manager.init_source = [](j_decompress_ptr) {};
    input.manager.fill_input_buffer = fillInput;
    input.manager.skip_input_data = skipInput;
    input.manager.resync_to_restart = jpeg_resync_to_restart;
    input.manager.term_source = [](j_decompress_ptr) {};
  }
  // Safe also when creation failed part way: libjpeg leaves its memory manager null until it exists.
  ~JpegDecompress() { jpeg_destroy_decompress(&cinfo); }
  JpegDecompress(const JpegDecompress&) = delete;
  JpegDecompress& operator=(const JpegDecompress&) = delete;
};

// Runs `step` under libjpeg's error jump; false when libjpeg reported an error. A jump skips destructors, so the
// step keeps no objects of its own that have one: everything it touches lives in the caller.
template <typename Step>
bool underJpegErrorJump(JpegError& error, Step&& step) {
  if (setjmp(error.jump) != 0) return false;
  step();
  return true;
}

// Memory for the coefficients of every block of the image, which libjpeg keeps whole for progressive files.
std::size_t coefficientBytes(const jpeg_decompress_struct& cinfo) {
  std::size_t blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    // libjpeg rounds each component up to whole MCUs.
    const std::size_t across = component.width_in_blocks + static_cast<std::size_t>(component.h_samp_factor);
    const std::size_t down = component.height_in_blocks + static_cast<std::size_t>(component.v_samp_factor);
    blocks += across * down;
  }
  return blocks * kCoefficientBytesPerBlock;
}

// The smallest of libjpeg's scalings M/8 that still gives at least the kept size.
void chooseScale(jpeg_decompress_struct& cinfo, ImageSize kept) {
  cinfo.scale_denom = 8;
  for (unsigned eighths = 1; eighths <= 8; ++eighths) {
    cinfo.scale_num = eighths;
    jpeg_calc_output_dimensions(&cinfo);
    if (static_cast<long long>(cinfo.output_width) >= kept.width &&
        static_cast<long long>(cinfo.output_height) >= kept.height) {
      return;
    }
  }
}

}  // namespace

DecodedImage decodeJpeg(ImageSource& source, const ImageFit& fit) {
  try {
    // On the heap: it holds the input buffer.
    const auto owner = std::make_unique<JpegDecompress>(source);
    JpegDecompress& jpeg = *owner;
    jpeg_decompress_struct& cinfo = jpeg.cinfo;
    if (!underJpegErrorJump(jpeg.error, [&] {
          jpeg_create_decompress(&cinfo);
          cinfo.src = &jpeg.input.manager;
          cinfo.progress = &jpeg.error.progress;
          jpeg_read_header(&cinfo, TRUE);
        })) {
      return {nullptr, ImageFailure::Unreadable};
    }
    const ImageSize own{static_cast<int>(std::min<JDIMENSION>(cinfo.image_width, INT32_MAX)),
                        static_cast<int>(std::min<JDIMENSION>(cinfo.image_height, INT32_MAX))};
    if (!imageAccepted(own.width, own.height, fit)) return {nullptr, ImageFailure::TooLarge};
    const ImageSize kept = keptSizeFor(own, fit);
    cinfo.out_color_space = JCS_RGB;
    if (!underJpegErrorJump(jpeg.error, [&] { chooseScale(cinfo, kept); })) {
      return {nullptr, ImageFailure::Unreadable};
    }
    const ImageSize scaled{static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height)};
    const std::size_t codecBytes =
        coefficientBytes(cinfo) + static_cast<std::size_t>(own.width) * kLibjpegBytesPerColumn + kLibjpegFixedBytes;
    const DecodeMemoryBudget::Reservation reservation = reserveDecodeMemory(
        codecBytes + ImageRowSink::workingBytes(scaled, kept) + static_cast<std::size_t>(scaled.width) * 4);
    if (!reservation.granted()) return {nullptr, ImageFailure::TooLarge};
    cinfo.mem->max_memory_to_use = static_cast<long>(codecBytes);

    ImageRowSink sink(scaled, kept);
    std::vector<JSAMPLE> line(static_cast<std::size_t>(scaled.width) * 3);
    std::vector<std::uint32_t> row(sink.direct() ? 0 : static_cast<std::size_t>(scaled.width));
    const bool decoded = underJpegErrorJump(jpeg.error, [&] {
      jpeg_start_decompress(&cinfo);
      if (cinfo.output_components != 3 || static_cast<int>(cinfo.output_width) != scaled.width) {
        jumpOut(reinterpret_cast<j_common_ptr>(&cinfo));
      }
      while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW lines = line.data();
        if (jpeg_read_scanlines(&cinfo, &lines, 1) != 1) jumpOut(reinterpret_cast<j_common_ptr>(&cinfo));
        std::uint32_t* out = sink.direct() ? sink.keptRow(y) : row.data();
        for (int x = 0; x < scaled.width; ++x) {
          const JSAMPLE* p = line.data() + static_cast<std::size_t>(x) * 3;
          out[x] = raster::argb(255, p[0], p[1], p[2]);
        }
        if (!sink.direct()) sink.push(out);
      }
    });
    if (!decoded) return {nullptr, ImageFailure::Unreadable};
    return {sink.finish(), ImageFailure::None};
  } catch (const std::bad_alloc&) {
    return {nullptr, ImageFailure::OutOfMemory};
  }
}

}  // namespace kit
