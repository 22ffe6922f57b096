// MPEG audio layer III (and I/II) through libmpg123, read from a seekable source, with the encoder's gapless
// information honoured so the sample count matches the source.
#pragma once

#include "platform/sounddecode/DecodedSound.h"

namespace sounddecode {

// Unreadable when no frame decodes or the rate or channels change midway.
DecodeResult decodeMp3(SoundSource& source, const DecodeLimits& limits);

}  // namespace sounddecode
