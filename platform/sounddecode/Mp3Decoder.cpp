#include "platform/sounddecode/Mp3Decoder.h"

#include <mpg123.h>

#include <memory>

#include "platform/sounddecode/DecodedSoundBuilder.h"
#include "platform/sounddecode/MemoryReader.h"

namespace sounddecode {
namespace {

mpg123_ssize_t readCallback(void* source, void* dst, std::size_t size) {
  return static_cast<mpg123_ssize_t>(static_cast<MemoryReader*>(source)->read(dst, size));
}

off_t seekCallback(void* source, off_t offset, int whence) {
  auto* reader = static_cast<MemoryReader*>(source);
  return reader->seek(offset, whence) ? static_cast<off_t>(reader->tell()) : -1;
}

struct Mpg123Closer {
  void operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
  }
};
using Mpg123 = std::unique_ptr<mpg123_handle, Mpg123Closer>;

// Output in signed 16-bit at the stream's own rate and channels: no resampling, no channel mixing, quiet, and no
// second stream glued onto the first.
bool configure(mpg123_handle* handle) {
  if (mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0) != MPG123_OK) return false;
  if (mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0) != MPG123_OK) return false;
  if (mpg123_format_none(handle) != MPG123_OK) return false;
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i) {
    if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
      return false;
    }
  }
  return true;
}

Mpg123 openMp3(MemoryReader& reader) {
  mpg123_init();  // a no-op since mpg123 1.27, required before it
  Mpg123 handle(mpg123_new(nullptr, nullptr));
  if (!handle || !configure(handle.get())) return nullptr;
  if (mpg123_replace_reader_handle(handle.get(), readCallback, seekCallback, nullptr) != MPG123_OK) return nullptr;
  if (mpg123_open_handle(handle.get(), &reader) != MPG123_OK) return nullptr;
  return handle;
}

// Applies a format announcement: the first one sets the sound's format, a different later one fails.
bool acceptFormat(mpg123_handle* handle, std::optional<DecodedSoundBuilder>& builder, const DecodeLimits& limits) {
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) return false;
  if (rate <= 0 || channels < 1 || encoding != MPG123_ENC_SIGNED_16) return false;
  if (!builder) {
    builder.emplace(static_cast<int>(rate), channels, limits);
    return true;
  }
  return builder->rate() == rate && builder->channels() == channels;
}

}  // namespace

std::optional<DecodedSound> decodeMp3(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  MemoryReader reader(bytes);
  Mpg123 handle = openMp3(reader);
  if (!handle) return std::nullopt;

  std::optional<DecodedSoundBuilder> builder;
  std::int16_t block[8192];
  for (;;) {
    std::size_t done = 0;
    const int result = mpg123_read(handle.get(), block, sizeof block, &done);
    if (result == MPG123_NEW_FORMAT) {
      if (!acceptFormat(handle.get(), builder, limits)) return std::nullopt;
      continue;
    }
    if (done > 0 && (!builder || !builder->append(std::span(block, done / 2)))) return std::nullopt;
    if (result == MPG123_DONE) break;
    if (result != MPG123_OK) return std::nullopt;
  }
  if (!builder) return std::nullopt;
  return std::move(*builder).finish();
}

}  // namespace sounddecode
