// Local memory (LocalFree), as FormatMessageW hands out a system error text.
#pragma once

#include "platform/audio/ComRuntime.h"
#include "soundManagement/wasapiLib/base_memory.h"

namespace soundManagement::wasapiLib {

struct local_memory_free_policy {
  static void free(void* memory) { LocalFree(memory); }
};

template <class T>
using local_memory = base_memory<T, local_memory_free_policy>;

}  // namespace soundManagement::wasapiLib
