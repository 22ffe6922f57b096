// The short sounds of the pack: judge sounds of both players, the tap effect and the looping music of
// the music select screen.
#pragma once

#include "tools/assetgen/AudioBuffer.h"

namespace effects {

AudioBuffer justOwn();
AudioBuffer greatOwn();
AudioBuffer goodOwn();
AudioBuffer justRival();
AudioBuffer greatRival();
AudioBuffer goodRival();
AudioBuffer selectEffect();
AudioBuffer selectMusic();

}  // namespace effects
