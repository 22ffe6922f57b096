/*
 * Turns a sound decoded by the kit into two 16-bit sample lists, or takes given lists with a
 * format, and writes either as a PCM WAV file that ends with an INFO chunk carrying the software
 * tag. A load runs load, readDecodedSound, then copyDecodedFrames, and each failure is recorded
 * through failLoad in fLoadFailure. A save lays out the whole file in memory with fileBytes and
 * writeSamples before opening the target. isSavedFile accepts a file only if it has exactly the
 * layout fileBytes produces.
 */
#include "soundManagement/wasapiLib/CWaveData.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>

#include "platform/files/PathRules.h"
#include "platform/files/RegularFileStream.h"
#include "platform/kit/KitWindow.h"
#include "platform/kitsound/KitSound.h"
#include "utility/DebugLog.h"
#include "utility/ReplacingFile.h"

namespace soundManagement {

namespace {

// The 12-byte RIFF header, the 8-byte fmt header with its 16-byte body, and the 8-byte data
// header; isSavedFile reads the data size at offset 40 of these bytes.
constexpr std::size_t kHeaderSize = 44;
// The plain PCM fmt body, with no extension size field; isSavedFile requires exactly this value.
constexpr std::uint32_t kFmtBodySize = 16;
constexpr int kMaxBitsPerSample = 32;
// The software tag every file of the writer ends with, as the body of an INFO "ISFT" entry (a NUL-terminated text
// of even length): what tells the game's own recordings from a user's WAV files of the same name.
constexpr char kSoftwareTag[] = "Vostel Karn play recorder";
static_assert(sizeof kSoftwareTag % 2 == 0, "an odd-sized entry would need a pad byte");

// Appends the low `bytes` bytes of value, least significant first: 0x12345678 with 2 bytes gives
// 0x78, 0x56.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

// Copies only the four letters, leaving out the literal's terminating NUL.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// Reads from the last byte down, so that at[0] ends as the low byte: 10 00 00 00 gives 16.
std::uint32_t getLittleEndian(const std::uint8_t* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    value = value << 8 | at[i];
  }
  return value;
}

bool hasTag(const std::uint8_t* at, const char (&tag)[5]) { return std::equal(tag, tag + 4, at); }

// The chunk after the samples: "LIST" size "INFO", then "ISFT" size and the software tag.
std::vector<std::uint8_t> infoChunk() {
  std::vector<std::uint8_t> chunk;
  chunk.reserve(8 + 4 + 8 + sizeof kSoftwareTag);
  putTag(chunk, "LIST");
  // The LIST size counts "INFO", the 8-byte ISFT header and the tag body, but not the LIST chunk's
  // own 8-byte header.
  putLittleEndian(chunk, 4 + 8 + sizeof kSoftwareTag, 4);
  putTag(chunk, "INFO");
  putTag(chunk, "ISFT");
  putLittleEndian(chunk, sizeof kSoftwareTag, 4);
  chunk.insert(chunk.end(), kSoftwareTag, kSoftwareTag + sizeof kSoftwareTag);
  return chunk;
}

// Where the INFO chunk starts: after the samples and the pad byte that keeps every chunk at an even offset.
std::uint64_t infoChunkOffset(std::uint64_t dataSize) { return kHeaderSize + dataSize + dataSize % 2; }

// 16 bits: the sample as it is; 8 bits: its high byte moved to the unsigned range (0 becomes 128).
void putSample(std::span<std::uint8_t> data, std::size_t offset, std::int16_t sample, std::size_t width) {
  // The check is written as a subtraction so that offset + width cannot overflow; a sample that
  // would run past the span is dropped without a report.
  if (offset > data.size() || data.size() - offset < width) {
    return;
  }
  const auto bits = static_cast<std::uint16_t>(sample);
  if (width == 2) {
    data[offset] = static_cast<std::uint8_t>(bits);
    data[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
  } else {
    // For example, -32768 (0x8000) becomes 0, 0 becomes 128, and 32767 becomes 255.
    data[offset] = static_cast<std::uint8_t>((bits >> 8) + 128);
  }
}

// Any other depth is written as 16 bits, because writeSamples can only write 8 or 16.
std::uint16_t writtenBitsPerSample(std::uint16_t bits) { return bits == 8 || bits == 16 ? bits : 16; }


void reportWriteError() { std::printf("file write error.\n"); }

}  // namespace

CWaveData::~CWaveData() { release(); }

// Resetting the handle to -1 keeps the destructor and a later load from deleting it twice.
// Swapping with empty vectors frees the lists' memory, which clear would keep.
void CWaveData::release() {
  if (fSoftSoundHandle != -1) {
    DeleteDecodedSound(fSoftSoundHandle);
    fSoftSoundHandle = -1;
  }
  std::vector<std::int16_t>().swap(fLeft);
  std::vector<std::int16_t>().swap(fRight);
}

bool CWaveData::load(const std::string& path) {
  if (fSoftSoundHandle != -1) {
    DeleteDecodedSound(fSoftSoundHandle);
  }
  // Cleared first, so a successful load leaves no earlier failure behind.
  fLoadFailure = {};
  fSoftSoundHandle = DecodeSoundToMemory(path.c_str());
  if (fSoftSoundHandle == -1) {
    // A failed decode takes the kit's failure and reason; a failed read has already set its own
    // through failLoad.
    fLoadFailure = {GetLastSoundLoadFailure(), GetLastSoundLoadReason()};
  }
  if (fSoftSoundHandle == -1 || !readDecodedSound(fSoftSoundHandle)) {
    // Zeroes the frame count and bytes per frame as well, so a later save writes an empty data
    // chunk.
    clearSamples();
    return false;
  }
  return true;
}

// Returns false, so that failing paths can return its result directly.
bool CWaveData::failLoad(SoundLoadFailure failure, std::string reason) {
  fLoadFailure = {failure, std::move(reason)};
  return false;
}

bool CWaveData::readDecodedSound(int handle) {
  const int frames = GetDecodedSampleCount(handle);
  int channels = 0;
  int bits = 0;
  int rate = 0;
  if (frames < 0 || GetDecodedSoundFormat(handle, &channels, &bits, &rate) != 0) {
    return failLoad(SoundLoadFailure::kUnreadable, "the kit lost its decoded sound");
  }
  // Computed in long long so that a large channel count cannot overflow before the 16-bit
  // block-align check. For example, 2 channels of 16 bits give 4.
  const long long blockAlign = static_cast<long long>(channels) * (bits / 8);
  if (channels < 1 || bits < 8 || bits > kMaxBitsPerSample || bits % 8 != 0 || rate <= 0 ||
      blockAlign > std::numeric_limits<std::uint16_t>::max()) {
    return failLoad(SoundLoadFailure::kUnreadable, "decoded to an unusable format: " + std::to_string(channels) +
                                                       " channels, " + std::to_string(bits) + " bits, " +
                                                       std::to_string(rate) + " Hz");
  }
  fFormatTag = kFormatPcm;
  fChannels = static_cast<std::uint16_t>(channels);
  fBitsPerSample = static_cast<std::uint16_t>(bits);
  fSamplesPerSec = static_cast<std::uint32_t>(rate);
  fBlockAlign = static_cast<std::uint16_t>(blockAlign);
  fBytesPerFrame = static_cast<std::int32_t>(blockAlign);
  // For example, 4 bytes a frame at 44100 Hz gives 176400.
  fAvgBytesPerSec = static_cast<std::uint32_t>(blockAlign * rate);
  fFrameNum = frames;
  try {
    // Reserving both lists before any read lets a shortage show up as kNoMemory instead of failing
    // partway through the copy.
    fLeft.reserve(fLeft.size() + static_cast<std::size_t>(frames));
    fRight.reserve(fRight.size() + static_cast<std::size_t>(frames));
  } catch (const std::exception&) {
    char size[32];
    // The message assumes 4 bytes a frame (two 16-bit lists), so 1,000,000 frames read "4.0 MB".
    std::snprintf(size, sizeof size, "%.1f MB", 4.0 * frames / 1e6);
    return failLoad(SoundLoadFailure::kNoMemory, std::string("no memory for its two channels (") + size + ")");
  }
  return copyDecodedFrames(handle, frames);
}

// A block at a time, each read under one lock of the kit; the window's close is asked between blocks, so that a
// close during the load of a long music ends it at once.
bool CWaveData::copyDecodedFrames(int handle, int frames) {
  constexpr int kBlockFrames = 1 << 16;
  for (int first = 0; first < frames; first += kBlockFrames) {
    if (IsWindowClosed() != 0) {
      return failLoad(SoundLoadFailure::kStopped, kSoundLoadClosedReason);
    }
    // The last block is shorter: 100000 frames are read as 65536, then 34464.
    const int count = std::min(kBlockFrames, frames - first);
    const std::size_t had = fLeft.size();
    // The lists grow before the read so that the kit writes into the new space. A read that
    // returns fewer than count frames ends the load.
    fLeft.resize(had + static_cast<std::size_t>(count));
    fRight.resize(had + static_cast<std::size_t>(count));
    if (ReadDecodedSamples(handle, first, count, fLeft.data() + had, fRight.data() + had) != count) {
      return failLoad(SoundLoadFailure::kUnreadable, "the kit lost its decoded sound");
    }
  }
  return true;
}

void CWaveData::clearSamples() {
  fLeft.clear();
  fRight.clear();
  fBytesPerFrame = 0;
  fFrameNum = 0;
}

void CWaveData::setMono(const std::vector<std::int16_t>& samples, PcmWaveFormat format) {
  setFormat(format, 1, samples.size());
  // The same samples go into both lists, so anything that reads the right list of a mono record
  // finds the left one.
  fLeft = samples;
  fRight = samples;
}

void CWaveData::setStereo(const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& right,
                          PcmWaveFormat format) {
  // The frame count is the shorter list's length; both lists are kept whole, but only that many
  // frames are written.
  setFormat(format, 2, std::min(left.size(), right.size()));
  fLeft = left;
  fRight = right;
}

void CWaveData::setFormat(PcmWaveFormat format, std::uint16_t channels, std::size_t frames) {
  const std::uint16_t bits = writtenBitsPerSample(format.bitsPerSample);
  fFormatTag = kFormatPcm;
  fChannels = channels;
  fSamplesPerSec = format.samplesPerSec;
  fBitsPerSample = bits;
  // Derived from the written depth, so 16-bit stereo gives 4, and 24 requested bits still give 2
  // bytes a channel.
  fBlockAlign = static_cast<std::uint16_t>(bits / 8 * channels);
  fBytesPerFrame = fBlockAlign;
  fAvgBytesPerSec = fBlockAlign * format.samplesPerSec;
  // Clamped so that a list too long for the int32 field does not wrap negative.
  fFrameNum = static_cast<std::int32_t>(std::min<std::size_t>(frames, std::numeric_limits<std::int32_t>::max()));
}

bool CWaveData::save(const std::string& path) const {
  std::vector<std::uint8_t> bytes;
  try {
    // fileBytes throws when the file would pass the RIFF size limit or memory runs out, and the
    // save reports that instead of letting it propagate.
    bytes = fileBytes();
  } catch (const std::exception& error) {
    LOG_WRN("cannot lay out the WAV file %s: %s", path.c_str(), error.what());
    reportWriteError();
    return false;
  }
  ReplacingFile file(platform::osPathForWriting(path));
  if (file.file() == nullptr) {
    std::printf("file open error.\n\t%s\n", path.c_str());
    return false;
  }
  // A short write or a failed commit counts as a write error.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.file()) != bytes.size() || !file.commit()) {
    reportWriteError();
    return false;
  }
  return true;
}

bool CWaveData::isSavedFile(const std::string& osPath) {
  platform::RegularFileStream file(osPath);
  std::uint8_t header[kHeaderSize];
  // A file shorter than the 44-byte header is never a saved file.
  if (!file.read(reinterpret_cast<char*>(header), kHeaderSize)) {
    return false;
  }
  const std::uint32_t dataSize = getLittleEndian(header + 40, 4);
  const std::vector<std::uint8_t> info = infoChunk();
  // For example, a data size of 3 puts the INFO chunk at 44 + 3 + 1 = 48.
  const std::uint64_t fileSize = infoChunkOffset(dataSize) + info.size();
  std::vector<std::uint8_t> trailer(info.size());
  // The size must be exact, the header fields must match what fileBytes writes, and the trailer
  // must equal the INFO chunk byte for byte. A WAV with other chunks or an extended fmt body is
  // refused.
  return file.size() == static_cast<std::int64_t>(fileSize) && hasTag(header, "RIFF") &&
         getLittleEndian(header + 4, 4) == fileSize - 8 && hasTag(header + 8, "WAVE") && hasTag(header + 12, "fmt ") &&
         getLittleEndian(header + 16, 4) == kFmtBodySize && getLittleEndian(header + 20, 2) == kFormatPcm &&
         hasTag(header + 36, "data") && file.seekg(static_cast<std::streamoff>(infoChunkOffset(dataSize))) &&
         file.read(reinterpret_cast<char*>(trailer.data()), static_cast<std::streamsize>(trailer.size())) &&
         trailer == info;
}

// Header, data and the INFO chunk of the whole file. The RIFF size field limits the file to 4 GB.
std::vector<std::uint8_t> CWaveData::fileBytes() const {
  // Based on the left list's length; a negative bytes-per-frame counts as 0, which gives an empty
  // data chunk.
  const std::uint64_t dataSize = static_cast<std::uint64_t>(fLeft.size()) * std::max(fBytesPerFrame, 0);
  const std::vector<std::uint8_t> info = infoChunk();
  const std::uint64_t fileSize = infoChunkOffset(dataSize) + info.size();
  // fileSize - 8 is the RIFF size field, which has to fit in 32 bits.
  if (fileSize - 8 > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("more data than a WAV file holds");
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(fileSize);
  putTag(bytes, "RIFF");
  putLittleEndian(bytes, static_cast<std::uint32_t>(fileSize - 8), 4);
  putTag(bytes, "WAVE");
  putTag(bytes, "fmt ");
  putLittleEndian(bytes, kFmtBodySize, 4);
  putLittleEndian(bytes, fFormatTag, 2);
  putLittleEndian(bytes, fChannels, 2);
  putLittleEndian(bytes, fSamplesPerSec, 4);
  putLittleEndian(bytes, fAvgBytesPerSec, 4);
  putLittleEndian(bytes, fBlockAlign, 2);
  putLittleEndian(bytes, fBitsPerSample, 2);
  putTag(bytes, "data");
  putLittleEndian(bytes, static_cast<std::uint32_t>(dataSize), 4);
  // The zero-filled space holds the data and its pad byte; any bytes writeSamples leaves stay
  // zero.
  bytes.resize(infoChunkOffset(dataSize), 0);
  writeSamples(std::span(bytes).subspan(kHeaderSize, dataSize));
  bytes.insert(bytes.end(), info.begin(), info.end());
  return bytes;
}

// Frame f at f × fBytesPerFrame: the left sample, then for a record of two or more channels the right one.
// Frames beyond fFrameNum, and every frame of a depth other than 8 or 16 bits, stay zero.
void CWaveData::writeSamples(std::span<std::uint8_t> data) const {
  const std::size_t width = fBitsPerSample == 16 ? 2 : fBitsPerSample == 8 ? 1 : 0;
  if (width == 0) {
    return;
  }
  const bool stereo = fChannels >= 2;
  // Limited by fFrameNum and by the list lengths, so a stale frame count cannot read past either
  // list.
  std::size_t frames = std::min(static_cast<std::size_t>(std::max(fFrameNum, 0)), fLeft.size());
  if (stereo) {
    frames = std::min(frames, fRight.size());
  }
  const auto bytesPerFrame = static_cast<std::size_t>(std::max(fBytesPerFrame, 0));
  for (std::size_t frame = 0; frame < frames; ++frame) {
    // Because the offset steps by fBytesPerFrame, channels after the second stay zero. For
    // example, a 4-channel 16-bit record has left at byte 0, right at byte 2, and zeros in bytes 4
    // to 7.
    const std::size_t offset = frame * bytesPerFrame;
    putSample(data, offset, fLeft[frame], width);
    if (stereo) {
      putSample(data, offset + width, fRight[frame], width);
    }
  }
}

}  // namespace soundManagement
