#include "platform/sounddecode/WavDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/sounddecode/DecodedSoundBuilder.h"

namespace sounddecode {
namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;

using Bytes = std::span<const std::uint8_t>;

std::uint32_t readLe(const std::uint8_t* p, int byteCount) {
  std::uint32_t value = 0;
  for (int i = byteCount - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

std::uint64_t readLe64(const std::uint8_t* p) {
  return (std::uint64_t{readLe(p + 4, 4)} << 32) | readLe(p, 4);
}

bool hasId(Bytes bytes, std::size_t offset, std::string_view id) {
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (bytes[offset + i] != static_cast<std::uint8_t>(id[i])) return false;
  }
  return true;
}

struct WavChunks {
  std::optional<Bytes> fmt;
  std::optional<Bytes> data;
};

// Walks the chunks after the 12-byte RIFF header. The first "fmt " and "data" count; a chunk that runs past the
// end of the buffer ends the walk (the data chunk is cut to what is there instead).
WavChunks findChunks(Bytes bytes) {
  WavChunks chunks;
  std::size_t offset = 12;
  while (bytes.size() - offset >= 8) {
    const std::uint64_t size = readLe(bytes.data() + offset + 4, 4);
    const std::size_t body = offset + 8;
    const std::size_t available = bytes.size() - body;
    const bool isData = hasId(bytes, offset, "data");
    if (size > available && !isData) break;
    const std::size_t length = size > available ? available : static_cast<std::size_t>(size);
    if (isData && !chunks.data) chunks.data = bytes.subspan(body, length);
    if (hasId(bytes, offset, "fmt ") && !chunks.fmt) chunks.fmt = bytes.subspan(body, length);
    // Chunks are padded to an even length; the pad byte may be missing at the very end.
    const std::size_t padded = length + (length & 1);
    if (padded >= available) break;
    offset = body + padded;
  }
  return chunks;
}

struct WavFormat {
  int encoding = 0;  // kFormatPcm or kFormatFloat
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

std::optional<WavFormat> parseFormat(Bytes fmt) {
  if (fmt.size() < 16) return std::nullopt;
  WavFormat format;
  format.encoding = static_cast<int>(readLe(fmt.data(), 2));
  format.channels = static_cast<int>(readLe(fmt.data() + 2, 2));
  const std::uint32_t rate = readLe(fmt.data() + 4, 4);
  format.bits = static_cast<int>(readLe(fmt.data() + 14, 2));
  if (format.encoding == kFormatExtensible) {
    // WAVEFORMATEXTENSIBLE: the sub-format GUID starts with the plain format tag.
    if (fmt.size() < 40) return std::nullopt;
    format.encoding = static_cast<int>(readLe(fmt.data() + 24, 2));
  }
  if (rate == 0 || rate > 0x7FFFFFFF) return std::nullopt;
  format.rate = static_cast<int>(rate);
  if (format.channels < 1 || format.channels > kMaxChannels) return std::nullopt;
  const bool pcm = format.encoding == kFormatPcm &&
                   (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
  const bool floating = format.encoding == kFormatFloat && (format.bits == 32 || format.bits == 64);
  if (!pcm && !floating) return std::nullopt;
  return format;
}

std::int16_t fromFloat(double value) {
  if (std::isnan(value)) return 0;
  const double scaled = std::round(value * 32768.0);
  if (scaled >= 32767.0) return 32767;
  if (scaled <= -32768.0) return -32768;
  return static_cast<std::int16_t>(scaled);
}

using SampleReader = std::int16_t (*)(const std::uint8_t*);

SampleReader sampleReaderFor(const WavFormat& format) {
  if (format.encoding == kFormatFloat) {
    if (format.bits == 32) {
      return [](const std::uint8_t* p) { return fromFloat(std::bit_cast<float>(readLe(p, 4))); };
    }
    return [](const std::uint8_t* p) { return fromFloat(std::bit_cast<double>(readLe64(p))); };
  }
  switch (format.bits) {
    case 8:
      return [](const std::uint8_t* p) { return static_cast<std::int16_t>((p[0] - 128) * 256); };
    case 16:
      return [](const std::uint8_t* p) { return static_cast<std::int16_t>(readLe(p, 2)); };
    case 24:
      // The top byte's sign becomes the value's: keep the upper 16 of the 24 bits.
      return [](const std::uint8_t* p) { return static_cast<std::int16_t>(readLe(p + 1, 2)); };
    default:
      return [](const std::uint8_t* p) { return static_cast<std::int16_t>(readLe(p + 2, 2)); };
  }
}

}  // namespace

std::optional<DecodedSound> decodeWav(Bytes bytes, const DecodeLimits& limits) {
  if (bytes.size() < 12) return std::nullopt;
  const WavChunks chunks = findChunks(bytes);
  if (!chunks.fmt || !chunks.data) return std::nullopt;
  const std::optional<WavFormat> format = parseFormat(*chunks.fmt);
  if (!format) return std::nullopt;

  // The header's block align is not trusted: a frame is one whole sample per channel.
  const std::size_t sampleBytes = static_cast<std::size_t>(format->bits / 8);
  const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(format->channels);
  const std::size_t frames = chunks.data->size() / frameBytes;
  if (frames > limits.framesAt(format->rate)) return std::nullopt;

  DecodedSoundBuilder builder(format->rate, format->channels, limits);
  builder.reserve(frames);
  const SampleReader readSample = sampleReaderFor(*format);
  constexpr std::size_t kBlockFrames = 4096;
  std::vector<std::int16_t> block;
  for (std::size_t first = 0; first < frames; first += kBlockFrames) {
    const std::size_t count = std::min(kBlockFrames, frames - first);
    const std::uint8_t* p = chunks.data->data() + first * frameBytes;
    block.resize(count * static_cast<std::size_t>(format->channels));
    for (std::int16_t& sample : block) {
      sample = readSample(p);
      p += sampleBytes;
    }
    builder.append(block);
  }
  return std::move(builder).finish();
}

}  // namespace sounddecode
