// The colour sides of the current play (1 blue, 0 red, always opposite): chosen by play mode at the start of every
// play, on the main thread before the play's threads start; read by the chart converters (which part of a chart
// player 1 plays) and by every play part that picks red or blue images. Red for player 1 at program start.
#pragma once

#include <cstdint>

namespace playmode {

inline std::int32_t g_player1Blue = 0;
inline std::int32_t g_player2Blue = 1;

}  // namespace playmode
