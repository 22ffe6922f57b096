// Test signals and a WAV writer shared by the decoder and kit sound tests: the files are made by the test itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

namespace testtone {

// A sine of `hz` at `amplitude`, interleaved: channel 1 the sine, channel 2 (if any) its negation, further
// channels 1000 × their number, so a test can tell which channels were kept.
inline std::vector<std::int16_t> sine(int rate, int channels, int frames, double hz, int amplitude) {
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(frames) * channels);
  for (int f = 0; f < frames; ++f) {
    const auto value = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * f / rate)));
    for (int c = 0; c < channels; ++c) {
      samples.push_back(c == 0 ? value : c == 1 ? static_cast<std::int16_t>(-value) : static_cast<std::int16_t>(1000 * c));
    }
  }
  return samples;
}

struct WavLayout {
  int formatTag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  int channels = 1;
  int rate = 44100;
  int bits = 16;
  int subFormat = 1;  // for the extensible tag
};

inline void putLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void putChunk(std::vector<std::uint8_t>& out, std::string_view id, std::span<const std::uint8_t> body) {
  out.insert(out.end(), id.begin(), id.end());
  putLe(out, body.size(), 4);
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(0);
}

inline std::vector<std::uint8_t> fmtBody(const WavLayout& layout) {
  std::vector<std::uint8_t> fmt;
  const int blockAlign = layout.channels * layout.bits / 8;
  putLe(fmt, layout.formatTag, 2);
  putLe(fmt, layout.channels, 2);
  putLe(fmt, layout.rate, 4);
  putLe(fmt, static_cast<std::uint64_t>(layout.rate) * blockAlign, 4);
  putLe(fmt, blockAlign, 2);
  putLe(fmt, layout.bits, 2);
  if (layout.formatTag == 0xFFFE) {
    putLe(fmt, 22, 2);  // extension size
    putLe(fmt, layout.bits, 2);
    putLe(fmt, 3, 4);  // channel mask
    putLe(fmt, layout.subFormat, 2);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), std::begin(guidTail), std::end(guidTail));
  }
  return fmt;
}

// "RIFF", "WAVE", the fmt chunk, any extra chunks (already framed), then the data chunk.
inline std::vector<std::uint8_t> wavFile(const WavLayout& layout, std::span<const std::uint8_t> data,
                                         std::span<const std::uint8_t> extraChunks = {}) {
  std::vector<std::uint8_t> body;
  body.insert(body.end(), {'W', 'A', 'V', 'E'});
  putChunk(body, "fmt ", fmtBody(layout));
  body.insert(body.end(), extraChunks.begin(), extraChunks.end());
  putChunk(body, "data", data);
  std::vector<std::uint8_t> file;
  putChunk(file, "RIFF", body);
  return file;
}

// Overwrites the size field of the first chunk with that id.
inline void patchChunkSize(std::vector<std::uint8_t>& file, std::string_view id, std::uint32_t size) {
  const auto at = std::search(file.begin(), file.end(), id.begin(), id.end());
  if (at == file.end()) return;
  for (int i = 0; i < 4; ++i) at[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
}

inline std::vector<std::uint8_t> pcm16(std::span<const std::int16_t> samples) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t s : samples) putLe(bytes, static_cast<std::uint16_t>(s), 2);
  return bytes;
}

inline std::vector<std::uint8_t> wav16(int rate, int channels, std::span<const std::int16_t> samples) {
  return wavFile({.channels = channels, .rate = rate}, pcm16(samples));
}

// A WAV file of `dataBytes` of silence after its header, whose data chunk claims `claimedDataSize` (0xFFFFFFFF is
// what a streaming writer leaves). The silence is a hole in the file: long sounds cost no disk and no time to write.
inline void writeSilentWav(const std::filesystem::path& path, const WavLayout& layout, std::uint64_t dataBytes,
                           std::uint32_t claimedDataSize) {
  std::vector<std::uint8_t> header = wavFile(layout, {});
  patchChunkSize(header, "data", claimedDataSize);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header.data()),
                                              static_cast<std::streamsize>(header.size()));
  std::filesystem::resize_file(path, header.size() + dataBytes);
}

}  // namespace testtone
