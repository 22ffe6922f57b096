// The multimedia scheduling call an exclusive renderer makes on its render thread, so that a busy machine does not
// starve the thread that feeds the device.
//
// [X] any task name: real-time scheduling for the calling thread on the real device (RealTimeScheduling.h)
// [X] test backends play in virtual time: nothing changes    [X] reverting: normal scheduling again
// [ ] task indexes: not offered
#pragma once

#include "platform/audio/AudioTypes.h"

// Calling thread, now. A non-null handle when the thread runs with real-time scheduling from now on; NULL when the
// system refused it (logged once) or the installed backend has no real device.
HANDLE AvSetMmThreadCharacteristicsA(const char* taskName, DWORD* taskIndex);
// Calling thread, now. The thread that got `task` runs at normal priority again. TRUE; FALSE for a NULL task.
BOOL AvRevertMmThreadCharacteristics(HANDLE task);
