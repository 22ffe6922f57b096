// Any bytes, any format guess: decoding never crashes or reads out of bounds, and what it returns is consistent.
#include <cstdlib>

#include "platform/sounddecode/DecodedSound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A small cap keeps compressed inputs that expand a lot from exhausting the fuzzer's memory.
  const auto sound = sounddecode::decodeSound(std::span(data, size), {.frames = std::size_t{1} << 22}).sound;
  if (sound && (sound->rate <= 0 || sound->channels < 1 || sound->frames.size() % 2 != 0)) std::abort();
  return 0;
}
