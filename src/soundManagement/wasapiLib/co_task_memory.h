// Task memory (CoTaskMemAlloc), as the audio client hands out its mix format.
#pragma once

#include "platform/audio/ComRuntime.h"
#include "soundManagement/wasapiLib/base_memory.h"

namespace soundManagement::wasapiLib {

struct co_task_memory_free_policy {
  static void free(void* memory) { CoTaskMemFree(memory); }
};

template <class T>
using co_task_memory = base_memory<T, co_task_memory_free_policy>;

}  // namespace soundManagement::wasapiLib
