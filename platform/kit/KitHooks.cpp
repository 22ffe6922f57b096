#include "platform/kit/KitHooks.h"

#include <mutex>

namespace {
std::mutex g_hooksMutex;
KitHooks g_hooks;
}  // namespace

void SetKitHooks(const KitHooks& hooks) {
  std::lock_guard lock(g_hooksMutex);
  g_hooks = hooks;
}

const KitHooks& GetKitHooks() {
  std::lock_guard lock(g_hooksMutex);
  return g_hooks;
}
