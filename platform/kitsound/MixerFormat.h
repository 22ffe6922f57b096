// The mixer device's sample format, and decoded sounds converted into it (rate, channels and sample type).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sounddecode/DecodedSound.h"

struct MixerFormat {
  int rate = 0;
  std::uint16_t sampleFormat = 0;  // an SDL_AudioFormat
  int channels = 0;
};

// Nothing when SDL cannot convert, the sound is longer than 30 minutes (the decoder's cap counts frames, and a
// hostile WAV of 1 Hz would grow 48000-fold here) or the window is closed (asked between blocks: a close during a
// long load ends the game at once).
std::optional<std::vector<std::uint8_t>> convertToMixerFormat(const sounddecode::DecodedSound& sound,
                                                              const MixerFormat& format);
