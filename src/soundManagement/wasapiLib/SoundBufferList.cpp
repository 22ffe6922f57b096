/*
 * Storage for the shared sound buffers, empty at start, and the loop flag, false at start.
 */
#include "soundManagement/wasapiLib/SoundBufferList.h"

namespace soundManagement {

std::deque<std::vector<std::int16_t>> g_soundBufferList;
std::atomic<bool> g_wasapiLoopFlag{false};

}  // namespace soundManagement
