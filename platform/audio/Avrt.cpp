#include "platform/audio/Avrt.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/RealTimeScheduling.h"

namespace {
// Stands for the task registration; nothing is kept behind it.
int g_taskToken = 0;
}  // namespace

HANDLE AvSetMmThreadCharacteristicsA(const char*, DWORD* taskIndex) {
  if (taskIndex != nullptr) {
    *taskIndex = 0;
  }
  return CurrentAudioBackend().raiseRenderThread() ? &g_taskToken : nullptr;
}

BOOL AvRevertMmThreadCharacteristics(HANDLE task) {
  if (task != &g_taskToken) {
    return FALSE;
  }
  leaveRealTimeScheduling();
  return TRUE;
}
