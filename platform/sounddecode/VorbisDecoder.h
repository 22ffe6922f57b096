// Ogg Vorbis through libvorbisfile, read from a seekable source.
#pragma once

#include "platform/sounddecode/DecodedSound.h"

namespace sounddecode {

// Every link of a chained stream must share the first link's rate and channels.
DecodeResult decodeVorbis(SoundSource& source, const DecodeLimits& limits);

}  // namespace sounddecode
