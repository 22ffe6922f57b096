#include "platform/sounddecode/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <bit>
#include <climits>
#include <memory>

#include "platform/sounddecode/DecodedSoundBuilder.h"
#include "platform/sounddecode/MemoryReader.h"

namespace sounddecode {
namespace {

std::size_t readCallback(void* dst, std::size_t size, std::size_t count, void* source) {
  if (size == 0) return 0;
  return static_cast<MemoryReader*>(source)->read(dst, size * count) / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
  return static_cast<MemoryReader*>(source)->seek(offset, whence) ? 0 : -1;
}

long tellCallback(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->tell()); }

constexpr ov_callbacks kMemoryCallbacks = {readCallback, seekCallback, nullptr, tellCallback};

struct VorbisFileCloser {
  void operator()(OggVorbis_File* file) const {
    ov_clear(file);
    delete file;
  }
};
using VorbisFile = std::unique_ptr<OggVorbis_File, VorbisFileCloser>;

// Null when the headers are not those of a Vorbis stream. libvorbisfile clears the struct itself on failure.
VorbisFile openVorbis(MemoryReader& reader) {
  auto file = std::make_unique<OggVorbis_File>();
  if (ov_open_callbacks(&reader, file.get(), nullptr, 0, kMemoryCallbacks) != 0) return nullptr;
  return VorbisFile(file.release());
}

bool sameFormat(const vorbis_info* info, const DecodedSoundBuilder& builder) {
  return info != nullptr && info->rate == builder.rate() && info->channels == builder.channels();
}

// The stream's length as its last page tells it (the file is in memory, so libvorbisfile has read that page on
// opening): a sound too long is refused before any of it is decoded. A stream whose pages tell less than it holds
// is stopped at the cap while decoding.
bool tellsLongerThan(OggVorbis_File* file, std::size_t maxFrames) {
  const ogg_int64_t total = ov_pcm_total(file, -1);
  return total > 0 && static_cast<std::uint64_t>(total) > maxFrames;
}

}  // namespace

std::optional<DecodedSound> decodeVorbis(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  MemoryReader reader(bytes);
  VorbisFile file = openVorbis(reader);
  if (!file) return std::nullopt;
  const vorbis_info* info = ov_info(file.get(), -1);
  if (info == nullptr || info->rate <= 0 || info->rate > INT_MAX || info->channels < 1) return std::nullopt;
  const int rate = static_cast<int>(info->rate);
  if (tellsLongerThan(file.get(), limits.framesAt(rate))) return std::nullopt;
  DecodedSoundBuilder builder(rate, info->channels, limits);

  constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
  std::int16_t block[8192];
  for (;;) {
    int link = 0;
    const long got = ov_read(file.get(), reinterpret_cast<char*>(block), sizeof block, kBigEndian, 2, 1, &link);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the pages: the decoder resumes after it
    if (got < 0) return std::nullopt;
    if (!sameFormat(ov_info(file.get(), link), builder)) return std::nullopt;
    if (!builder.append(std::span(block, static_cast<std::size_t>(got) / 2))) return std::nullopt;
  }
  return std::move(builder).finish();
}

}  // namespace sounddecode
