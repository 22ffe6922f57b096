// Real-time scheduling for the threads that feed the sound device: on a busy machine a thread at normal priority
// waits behind every other one, and the device runs dry.
#pragma once

// Calling thread, now, wait-free. Asks first-in-first-out real-time scheduling for it. True when granted; a refusal
// is kept for logRealTimeSchedulingRefusal in AudioLog.h (an audio thread never writes to the log itself), and the thread goes on
// at its own priority.
bool requestRealTimeScheduling();
// Calling thread, now. Normal scheduling again, for a thread that is done with its real-time work.
void leaveRealTimeScheduling();

// What asks the system for the calling thread: 0 when granted, else the error. Only tests install another; null
// gives the system's request again. Installing forgets an earlier refusal, so that the next one is logged again.
using RealTimeSchedulingRequest = int (*)();
// Any thread, while no audio thread asks.
void SetRealTimeSchedulingRequest(RealTimeSchedulingRequest request);
