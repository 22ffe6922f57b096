// The mouse polling thread and the stop request guarded by its mutex.
#pragma once

#include <mutex>
#include <thread>

struct MousePollingThreadParam {
  std::thread thread;  // not joinable when it was never started
  std::recursive_mutex stopMutex;
};

extern MousePollingThreadParam g_mousePollingThreadParam;
// Set once the polling thread is asked to stop; guarded by the stop mutex.
extern bool g_mousePollingStop;
