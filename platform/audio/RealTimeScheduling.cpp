#include "platform/audio/RealTimeScheduling.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstring>

#include "platform/audio/AudioLog.h"

namespace {

// Above every normal thread, below the kernel's interrupt threads and the usual sound servers.
constexpr int kAudioPriority = 10;

std::atomic<bool> g_refusalLogged{false};

}  // namespace

bool requestRealTimeScheduling() {
  sched_param parameters{};
  parameters.sched_priority = kAudioPriority;
  const int result = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
  if (result == 0) {
    return true;
  }
  if (!g_refusalLogged.exchange(true)) {
    appendAudioLog("sound: real-time scheduling refused (%s); the audio threads run at normal priority",
                   std::strerror(result));
  }
  return false;
}

void leaveRealTimeScheduling() {
  const sched_param parameters{};
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &parameters);
}
