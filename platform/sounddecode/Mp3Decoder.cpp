#include "platform/sounddecode/Mp3Decoder.h"

#include <mpg123.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/sounddecode/DecodedSoundBuilder.h"

namespace sounddecode {
namespace {

mpg123_ssize_t readCallback(void* source, void* dst, std::size_t size) {
  return static_cast<mpg123_ssize_t>(static_cast<SoundSource*>(source)->read(dst, size));
}

off_t seekCallback(void* source, off_t offset, int whence) {
  auto* reader = static_cast<SoundSource*>(source);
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

Mpg123 openMp3(SoundSource& source) {
  mpg123_init();  // a no-op since mpg123 1.27, required before it
  Mpg123 handle(mpg123_new(nullptr, nullptr));
  if (!handle || !configure(handle.get())) return nullptr;
  if (mpg123_replace_reader_handle(handle.get(), readCallback, seekCallback, nullptr) != MPG123_OK) return nullptr;
  if (mpg123_open_handle(handle.get(), &source) != MPG123_OK) return nullptr;
  return handle;
}

// The stream's length in frames when the encoder's info frame told it (the frame that also tells the encoder's
// delay); not the guess from the file's size and the first frame's bit rate that mpg123 makes without one, which a
// stream of varying bit rate would make wrong.
std::optional<std::uint64_t> lengthFromInfoFrame(mpg123_handle* handle) {
  long encoderDelay = -1;
  if (mpg123_getstate(handle, MPG123_ENC_DELAY, &encoderDelay, nullptr) != MPG123_OK || encoderDelay < 0) {
    return std::nullopt;
  }
  const off_t length = mpg123_length(handle);
  if (length < 0) return std::nullopt;
  return static_cast<std::uint64_t>(length);
}

// Applies a format announcement: the first one sets the sound's format, a different later one fails. A stream that
// tells a length beyond the cap is refused at its first announcement, before any of it is decoded. Nothing while
// the decode goes on; else its result.
std::optional<DecodeResult> acceptFormat(mpg123_handle* handle, std::optional<DecodedSoundBuilder>& builder,
                                         const DecodeLimits& limits) {
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 ||
      encoding != MPG123_ENC_SIGNED_16) {
    return failed(DecodeFailure::kUnreadable, "an MP3 of no usable rate or channel count");
  }
  if (builder) {
    if (builder->rate() == rate && builder->channels() == channels) return std::nullopt;
    return failed(DecodeFailure::kUnreadable, "an MP3 whose rate or channel count changes midway");
  }
  builder.emplace(static_cast<int>(rate), channels, limits);
  if (!builder->expect(lengthFromInfoFrame(handle))) return std::move(*builder).finish();
  return std::nullopt;
}

DecodeResult noAudio() { return failed(DecodeFailure::kUnreadable, "no MPEG audio frame in the file"); }

}  // namespace

DecodeResult decodeMp3(SoundSource& source, const DecodeLimits& limits) {
  Mpg123 handle = openMp3(source);
  if (!handle) return noAudio();

  std::optional<DecodedSoundBuilder> builder;
  std::int16_t block[8192];
  for (;;) {
    std::size_t done = 0;
    const int result = mpg123_read(handle.get(), block, sizeof block, &done);
    if (result == MPG123_NEW_FORMAT) {
      if (std::optional<DecodeResult> refusal = acceptFormat(handle.get(), builder, limits)) {
        return std::move(*refusal);
      }
      continue;
    }
    if (done > 0) {
      if (!builder) return noAudio();
      if (!builder->append(std::span(block, done / 2))) break;
    }
    if (result == MPG123_DONE) break;
    if (result != MPG123_OK) {
      return failed(DecodeFailure::kUnreadable, std::string("damaged MP3 audio: ") + mpg123_plain_strerror(result));
    }
  }
  if (!builder) return noAudio();
  return std::move(*builder).finish();
}

}  // namespace sounddecode
