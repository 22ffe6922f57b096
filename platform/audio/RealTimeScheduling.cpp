/*
 * Asks first-in-first-out scheduling for the calling thread through a request function that tests
 * may replace, and keeps the error of the first refusal so that it can be logged once, later, away
 * from the audio thread. The request pointer, the refused flag and the pending error are atomics,
 * so audio threads, the logging thread and a test installing a request can touch them at the same
 * time.
 */
#include "platform/audio/RealTimeScheduling.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstring>

#include "platform/audio/AudioLog.h"

namespace {

// Above every normal thread, below the kernel's interrupt threads and the usual sound servers.
constexpr int kAudioPriority = 10;

int requestFromSystem() {
  sched_param parameters{};
  parameters.sched_priority = kAudioPriority;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
}

// Atomic, so an audio thread can load the function pointer while a test swaps it; it starts as the
// system's request.
std::atomic<RealTimeSchedulingRequest> g_request{requestFromSystem};
std::atomic<bool> g_refused{false};
std::atomic<int> g_unloggedRefusal{0};  // the error of the first refusal, until it is logged

}  // namespace

bool requestRealTimeScheduling() {
  const int result = g_request.load()();
  if (result == 0) {
    return true;
  }
  // Only the first refusal since the last install stores its error. Later refusals leave the flag
  // set and store nothing, so one log line stands for all of them until
  // SetRealTimeSchedulingRequest clears the flag.
  if (!g_refused.exchange(true)) {
    g_unloggedRefusal.store(result);
  }
  return false;
}

void leaveRealTimeScheduling() {
  // Zero is the priority SCHED_OTHER accepts; the call's result is not checked.
  const sched_param parameters{};
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &parameters);
}

void logRealTimeSchedulingRefusal() {
  const int error = g_unloggedRefusal.exchange(0);
  if (error != 0) {
    appendAudioLog("sound: real-time scheduling refused (%s); the audio threads run at normal priority",
                   std::strerror(error));
  }
}

void SetRealTimeSchedulingRequest(RealTimeSchedulingRequest request) {
  g_request = request != nullptr ? request : requestFromSystem;
  g_unloggedRefusal = 0;
  g_refused = false;
}
