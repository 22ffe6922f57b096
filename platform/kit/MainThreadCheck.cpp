/*
 * Debug builds only: while the kit is usable and the caller is not its main thread, each operation
 * name is logged once.
 */
#include "platform/kit/MainThreadCheck.h"

#ifndef NDEBUG

#include <mutex>
#include <set>
#include <string>

#include "platform/kit/KitInput.h"
#include "platform/kit/KitState.h"

namespace kit {

void expectMainThread(const char* operation) {
  const KitState& state = KitState::instance();
  if (!state.usable() || state.isMainThread()) return;
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  // insert reports false for a name already seen, so repeat calls from any thread stay silent.
  if (!reported.insert(operation).second) return;
  AppendKitErrorLog(
      "%s was called on a thread other than the system's main thread (the thread that called DxLib_Init): call it "
      "on the main thread, or hand the work to the main thread. Said once per operation.\n",
      operation);
}

}  // namespace kit

#endif
