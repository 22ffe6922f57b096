// The guard with which the program holds one of its mutexes for one scope. Mutexes are re-entrant for their owner,
// so a thread that already holds one (an error screen inside a touch handler, say) may take it again.
#pragma once

#include <mutex>

using ScopedMutexLock = std::lock_guard<std::recursive_mutex>;
