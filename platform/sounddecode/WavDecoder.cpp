#include "platform/sounddecode/WavDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sounddecode/DecodedSoundBuilder.h"

namespace sounddecode {
namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;

std::uint32_t readLe(const std::uint8_t* p, int byteCount) {
  std::uint32_t value = 0;
  for (int i = byteCount - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

std::uint64_t readLe64(const std::uint8_t* p) {
  return (std::uint64_t{readLe(p + 4, 4)} << 32) | readLe(p, 4);
}

bool hasId(const std::uint8_t* header, std::string_view id) {
  return std::equal(id.begin(), id.end(), header,
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// Bytes of a "fmt " chunk's body that the format is read from: the plain fields and the extensible part.
constexpr std::size_t kFmtBytesUsed = 40;
// Real files hold a handful of chunks; a file of millions of empty ones is walked no further than this.
constexpr int kMaxChunks = 4096;

struct DataChunk {
  std::uint64_t offset = 0;  // of its body in the file
  std::uint64_t size = 0;    // what the file holds of it
};

struct WavChunks {
  std::optional<std::vector<std::uint8_t>> fmt;  // its first kFmtBytesUsed bytes at most
  std::optional<DataChunk> data;
};

// Walks the chunk headers after the 12-byte RIFF header until the first "fmt " and "data" are both found. A chunk
// that runs past the end of the file ends the walk; the data chunk is cut to what is there instead (a recording
// that was never closed, or a streaming writer's data size 0xFFFFFFFF).
WavChunks findChunks(SoundSource& source, std::uint64_t fileSize) {
  WavChunks chunks;
  std::uint64_t offset = 12;
  for (int chunk = 0; chunk < kMaxChunks && fileSize - offset >= 8 && !(chunks.fmt && chunks.data); ++chunk) {
    std::uint8_t header[8];
    if (!source.seek(static_cast<std::int64_t>(offset), SEEK_SET) || source.read(header, sizeof header) != 8) break;
    const std::uint64_t size = readLe(header + 4, 4);
    const std::uint64_t body = offset + 8;
    const std::uint64_t available = fileSize - body;
    const bool isData = hasId(header, "data");
    if (size > available && !isData) break;
    const std::uint64_t length = std::min(size, available);
    if (isData && !chunks.data) chunks.data = DataChunk{body, length};
    if (hasId(header, "fmt ") && !chunks.fmt) {
      std::vector<std::uint8_t> fmt(static_cast<std::size_t>(std::min<std::uint64_t>(length, kFmtBytesUsed)));
      if (source.read(fmt.data(), fmt.size()) != fmt.size()) break;
      chunks.fmt = std::move(fmt);
    }
    // Chunks are padded to an even length; the pad byte may be missing at the very end.
    const std::uint64_t padded = length + (length & 1);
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

std::optional<WavFormat> parseFormat(std::span<const std::uint8_t> fmt) {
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

DecodeResult decodeWav(SoundSource& source, const DecodeLimits& limits) {
  const std::int64_t fileSize = source.size();
  if (fileSize < 12) return failed(DecodeFailure::kUnreadable);
  const WavChunks chunks = findChunks(source, static_cast<std::uint64_t>(fileSize));
  if (!chunks.fmt || !chunks.data) return failed(DecodeFailure::kUnreadable);
  const std::optional<WavFormat> format = parseFormat(*chunks.fmt);
  if (!format) return failed(DecodeFailure::kUnreadable);

  // The header's block align is not trusted: a frame is one whole sample per channel.
  const std::size_t sampleBytes = static_cast<std::size_t>(format->bits / 8);
  const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(format->channels);
  const std::uint64_t frames = chunks.data->size / frameBytes;
  DecodedSoundBuilder builder(format->rate, format->channels, limits);
  if (frames > builder.maxFrames()) return failed(DecodeFailure::kTooLong);
  builder.expect(frames);
  if (!source.seek(static_cast<std::int64_t>(chunks.data->offset), SEEK_SET)) {
    return failed(DecodeFailure::kUnreadable);
  }

  const SampleReader readSample = sampleReaderFor(*format);
  constexpr std::size_t kBlockFrames = 4096;
  std::vector<std::uint8_t> bytes(kBlockFrames * frameBytes);
  std::vector<std::int16_t> block;
  for (std::uint64_t first = 0; first < frames; first += kBlockFrames) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockFrames, frames - first));
    // A file that shrinks while it is read keeps the whole frames read so far.
    const std::size_t got = source.read(bytes.data(), wanted * frameBytes) / frameBytes;
    block.resize(got * static_cast<std::size_t>(format->channels));
    const std::uint8_t* p = bytes.data();
    for (std::int16_t& sample : block) {
      sample = readSample(p);
      p += sampleBytes;
    }
    if (const DecodeFailure failure = builder.append(block); failure != DecodeFailure::kNone) return failed(failure);
    if (got < wanted) break;
  }
  return std::move(builder).finish();
}

}  // namespace sounddecode
