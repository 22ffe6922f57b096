#include "platform/sounddecode/WavDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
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
  bool tooMany = false;  // the walk ended at kMaxChunks
};

// Four printable ASCII characters and a size the file holds: what a chunk header looks like, and samples rarely do.
bool isChunkHeaderAt(SoundSource& source, std::uint64_t offset, std::uint64_t fileSize) {
  std::uint8_t header[8];
  if (fileSize - offset < 8 || !source.seek(static_cast<std::int64_t>(offset), SEEK_SET) ||
      source.read(header, sizeof header) != 8) {
    return false;
  }
  const bool printable = std::all_of(header, header + 4, [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
  return printable && readLe(header + 4, 4) <= fileSize - offset - 8;
}

// The size of a data chunk's body: what its header says, cut to what the file holds (a recording that was never
// closed, or a streaming writer's 0xFFFFFFFF). A size of 0 with audio after it rather than another chunk is what a
// writer leaves that never went back to fill the size in: the data runs to the end of the file, as for 0xFFFFFFFF.
std::uint64_t dataSize(SoundSource& source, std::uint64_t told, std::uint64_t body, std::uint64_t fileSize) {
  const std::uint64_t available = fileSize - body;
  if (told == 0 && available > 0 && !isChunkHeaderAt(source, body, fileSize)) return available;
  return std::min(told, available);
}

// Walks the chunk headers after the 12-byte RIFF header until the first "fmt " and "data" are both found. A chunk
// other than the data that runs past the end of the file ends the walk.
WavChunks findChunks(SoundSource& source, std::uint64_t fileSize) {
  WavChunks chunks;
  std::uint64_t offset = 12;
  for (int chunk = 0; fileSize - offset >= 8 && !(chunks.fmt && chunks.data); ++chunk) {
    if (chunk == kMaxChunks) {
      chunks.tooMany = true;
      break;
    }
    std::uint8_t header[8];
    if (!source.seek(static_cast<std::int64_t>(offset), SEEK_SET) || source.read(header, sizeof header) != 8) break;
    const std::uint64_t size = readLe(header + 4, 4);
    const std::uint64_t body = offset + 8;
    const std::uint64_t available = fileSize - body;
    const bool isData = hasId(header, "data");
    if (size > available && !isData) break;
    const std::uint64_t length = isData ? dataSize(source, size, body, fileSize) : size;
    if (isData && !chunks.data) chunks.data = DataChunk{body, length};
    if (hasId(header, "fmt ") && !chunks.fmt) {
      std::vector<std::uint8_t> fmt(static_cast<std::size_t>(std::min<std::uint64_t>(length, kFmtBytesUsed)));
      if (!source.seek(static_cast<std::int64_t>(body), SEEK_SET) || source.read(fmt.data(), fmt.size()) != fmt.size()) {
        break;
      }
      chunks.fmt = std::move(fmt);
    }
    // Chunks are padded to an even length; the pad byte may be missing at the very end.
    const std::uint64_t padded = length + (length & 1);
    if (padded >= available) break;
    offset = body + padded;
  }
  return chunks;
}

// Why the chunks found give no sound; nothing when they do.
std::optional<std::string> chunkFault(const WavChunks& chunks) {
  if (chunks.fmt && chunks.data) return std::nullopt;
  const std::string missing = !chunks.fmt && !chunks.data ? "no \"fmt \" and no \"data\" chunk"
                              : !chunks.fmt                ? "no \"fmt \" chunk"
                                                           : "no \"data\" chunk";
  if (chunks.tooMany) {
    return "a WAV with more than " + std::to_string(kMaxChunks) + " chunks before its audio (" + missing +
           " among them)";
  }
  return "a WAV with " + missing + " (or a chunk running past the end of the file before it)";
}

struct WavFormat {
  int encoding = 0;  // kFormatPcm or kFormatFloat
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

// The format, or why the game does not read it.
std::optional<WavFormat> parseFormat(std::span<const std::uint8_t> fmt, std::string& fault) {
  if (fmt.size() < 16) {
    fault = "a WAV whose \"fmt \" chunk is too short";
    return std::nullopt;
  }
  WavFormat format;
  format.encoding = static_cast<int>(readLe(fmt.data(), 2));
  format.channels = static_cast<int>(readLe(fmt.data() + 2, 2));
  const std::uint32_t rate = readLe(fmt.data() + 4, 4);
  format.bits = static_cast<int>(readLe(fmt.data() + 14, 2));
  if (format.encoding == kFormatExtensible) {
    // WAVEFORMATEXTENSIBLE: the sub-format GUID starts with the plain format tag.
    if (fmt.size() < 40) {
      fault = "a WAV whose extensible \"fmt \" chunk is too short";
      return std::nullopt;
    }
    format.encoding = static_cast<int>(readLe(fmt.data() + 24, 2));
  }
  if (rate == 0 || rate > 0x7FFFFFFF) {
    fault = "a WAV of " + std::to_string(rate) + " frames a second";
    return std::nullopt;
  }
  format.rate = static_cast<int>(rate);
  if (format.channels < 1 || format.channels > kMaxChannels) {
    fault = "a WAV of " + std::to_string(format.channels) + " channels (the game reads 1 to " +
            std::to_string(kMaxChannels) + ")";
    return std::nullopt;
  }
  const bool pcm = format.encoding == kFormatPcm &&
                   (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
  const bool floating = format.encoding == kFormatFloat && (format.bits == 32 || format.bits == 64);
  if (!pcm && !floating) {
    fault = "a WAV of format " + std::to_string(format.encoding) + " with " + std::to_string(format.bits) +
            " bits a sample (the game reads PCM of 8, 16, 24 or 32 bits and float of 32 or 64)";
    return std::nullopt;
  }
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
  if (fileSize < 12) return failed(DecodeFailure::kUnreadable, "a WAV cut short in its header");
  const WavChunks chunks = findChunks(source, static_cast<std::uint64_t>(fileSize));
  if (const std::optional<std::string> fault = chunkFault(chunks)) return failed(DecodeFailure::kUnreadable, *fault);
  std::string fault;
  const std::optional<WavFormat> format = parseFormat(*chunks.fmt, fault);
  if (!format) return failed(DecodeFailure::kUnreadable, fault);

  // The header's block align is not trusted: a frame is one whole sample per channel.
  const std::size_t sampleBytes = static_cast<std::size_t>(format->bits / 8);
  const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(format->channels);
  const std::uint64_t frames = chunks.data->size / frameBytes;
  DecodedSoundBuilder builder(format->rate, format->channels, limits);
  if (!builder.expect(frames)) return std::move(builder).finish();
  if (!source.seek(static_cast<std::int64_t>(chunks.data->offset), SEEK_SET)) {
    return failed(DecodeFailure::kUnreadable, "the file cannot be read");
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
    if (!builder.append(block) || got < wanted) break;
  }
  return std::move(builder).finish();
}

}  // namespace sounddecode
