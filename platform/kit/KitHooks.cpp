#include "platform/kit/KitHooks.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_hooksMutex;
KitHooks g_hooks;
// Constant-initialised, so a backend that registers during static initialisation is never overwritten.
std::atomic<const KitSoundBackend*> g_soundBackend{nullptr};
}  // namespace

void SetKitSoundBackend(const KitSoundBackend* backend) { g_soundBackend = backend; }

const KitSoundBackend* GetKitSoundBackend() { return g_soundBackend.load(); }

void SetKitHooks(const KitHooks& hooks) {
  std::lock_guard lock(g_hooksMutex);
  g_hooks = hooks;
}

const KitHooks& GetKitHooks() {
  std::lock_guard lock(g_hooksMutex);
  return g_hooks;
}
