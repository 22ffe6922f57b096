// The exclusive engine's loaded sounds, process-wide: buffer number id holds sound id's samples already in the
// device format (interleaved 16-bit frames at the device rate). A freed sound keeps its place as an empty buffer,
// so an id stays the index of its buffer. Changed only while no music plays and no thread plays effects; a deque,
// so that a buffer stays where it is when others are added (the render thread holds its music by address).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

namespace soundManagement {

extern std::deque<std::vector<std::int16_t>> g_soundBufferList;
// The loop flag of the last prepareMusic, which the render thread takes when it starts.
extern std::atomic<bool> g_wasapiLoopFlag;

}  // namespace soundManagement
