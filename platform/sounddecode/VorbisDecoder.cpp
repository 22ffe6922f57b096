#include "platform/sounddecode/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/sounddecode/DecodedSoundBuilder.h"

namespace sounddecode {
namespace {

std::size_t readCallback(void* dst, std::size_t size, std::size_t count, void* source) {
  if (size == 0) return 0;
  return static_cast<SoundSource*>(source)->read(dst, size * count) / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
  return static_cast<SoundSource*>(source)->seek(offset, whence) ? 0 : -1;
}

long tellCallback(void* source) { return static_cast<long>(static_cast<SoundSource*>(source)->tell()); }

constexpr ov_callbacks kSourceCallbacks = {readCallback, seekCallback, nullptr, tellCallback};

struct VorbisFileCloser {
  void operator()(OggVorbis_File* file) const {
    ov_clear(file);
    delete file;
  }
};
using VorbisFile = std::unique_ptr<OggVorbis_File, VorbisFileCloser>;

// Null when the headers are not those of a Vorbis stream. libvorbisfile clears the struct itself on failure.
VorbisFile openVorbis(SoundSource& source) {
  auto file = std::make_unique<OggVorbis_File>();
  if (ov_open_callbacks(&source, file.get(), nullptr, 0, kSourceCallbacks) != 0) return nullptr;
  return VorbisFile(file.release());
}

bool sameFormat(const vorbis_info* info, const DecodedSoundBuilder& builder) {
  return info != nullptr && info->rate == builder.rate() && info->channels == builder.channels();
}

// The stream's length as its last page tells it (the source is seekable, so libvorbisfile has read that page on
// opening); nothing when that page tells none.
std::optional<std::uint64_t> toldLength(OggVorbis_File* file) {
  const ogg_int64_t total = ov_pcm_total(file, -1);
  if (total <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(total);
}

}  // namespace

DecodeResult decodeVorbis(SoundSource& source, const DecodeLimits& limits) {
  VorbisFile file = openVorbis(source);
  if (!file) return failed(DecodeFailure::kUnreadable, "an Ogg file whose headers are not those of Vorbis audio");
  const vorbis_info* info = ov_info(file.get(), -1);
  if (info == nullptr || info->rate <= 0 || info->rate > INT_MAX || info->channels < 1) {
    return failed(DecodeFailure::kUnreadable, "an Ogg Vorbis stream of no usable rate or channel count");
  }
  // A sound told too long is refused before any of it is decoded; one of unknown length, or whose pages tell less
  // than it holds, is stopped as soon as it passes the cap.
  DecodedSoundBuilder builder(static_cast<int>(info->rate), info->channels, limits);
  if (!builder.expect(toldLength(file.get()))) return std::move(builder).finish();

  constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
  std::int16_t block[8192];
  for (;;) {
    int link = 0;
    const long got = ov_read(file.get(), reinterpret_cast<char*>(block), sizeof block, kBigEndian, 2, 1, &link);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the pages: the decoder resumes after it
    if (got < 0) return failed(DecodeFailure::kUnreadable, "damaged Ogg Vorbis audio");
    if (!sameFormat(ov_info(file.get(), link), builder)) {
      return failed(DecodeFailure::kUnreadable, "an Ogg Vorbis stream whose rate or channel count changes midway");
    }
    if (!builder.append(std::span(block, static_cast<std::size_t>(got) / 2))) break;
  }
  return std::move(builder).finish();
}

}  // namespace sounddecode
