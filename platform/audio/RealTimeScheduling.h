// Real-time scheduling for the threads that feed the sound device: on a busy machine a thread at normal priority
// waits behind every other one, and the device runs dry.
#pragma once

// Calling thread, now. Asks first-in-first-out real-time scheduling for it. True when granted; a refusal is logged
// once per process, and the thread goes on at its own priority.
bool requestRealTimeScheduling();
// Calling thread, now. Normal scheduling again, for a thread that is done with its real-time work.
void leaveRealTimeScheduling();
