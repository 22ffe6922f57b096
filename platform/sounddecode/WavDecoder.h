// RIFF WAVE files: PCM 8, 16, 24 and 32-bit and IEEE float 32 and 64-bit, 1 to 8 channels.
#pragma once

#include "platform/sounddecode/DecodedSound.h"

namespace sounddecode {

// The source starts with "RIFF", size, "WAVE". Chunks are walked with every size checked against the file's size; a
// data chunk that claims more than the file holds is cut at the end of the file (a recording that was never closed),
// and one that claims 0 bytes with audio after it rather than another chunk runs to the end of the file (a writer
// that never filled its sizes in).
// A sound beyond the limits is refused from its header, before any of its audio is read.
DecodeResult decodeWav(SoundSource& source, const DecodeLimits& limits);

}  // namespace sounddecode
