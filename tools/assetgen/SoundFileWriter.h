// Writers of the three sound formats the game reads: RIFF/WAVE 16-bit PCM, Ogg Vorbis and MP3.
// Each writes the whole buffer at once and is deterministic (fixed stream serial, no tags with dates).
#pragma once

#include <string>

#include "tools/assetgen/AudioBuffer.h"

namespace soundfile {

bool writeWav(const AudioBuffer& audio, const std::string& path);
bool writeOggVorbis(const AudioBuffer& audio, const std::string& path, float quality);
bool writeMp3(const AudioBuffer& audio, const std::string& path, int kbps);

}  // namespace soundfile
