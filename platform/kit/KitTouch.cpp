// The Win32 touch calls over the kit's touch batches, the window handle they check, and the batches' delivery to the
// window-message hook.
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/kit/KitState.h"
#include "platform/kit/KitWin32.h"
#include "platform/kit/MainThreadCheck.h"

namespace kit {

namespace {

// Batches handed to the hook and not yet closed, by handle value.
std::mutex g_openBatchesMutex;
std::map<std::uintptr_t, TouchBatcher::Batch> g_openBatches;
std::uintptr_t g_nextBatchId = 1;

// The opaque window handle the touch calls and the hook see; only its identity matters.
KitWindowTag* const kMainWindow = reinterpret_cast<KitWindowTag*>(static_cast<std::uintptr_t>(0x1000));

HTOUCHINPUT openBatch(TouchBatcher::Batch batch) {
  std::lock_guard lock(g_openBatchesMutex);
  std::uintptr_t id = g_nextBatchId++;
  g_openBatches.emplace(id, std::move(batch));
  return reinterpret_cast<HTOUCHINPUT>(id);
}

}  // namespace

void deliverWindowMessages() {
  KitState& state = KitState::instance();
  for (TouchBatcher::Batch& batch : state.takeBatches()) {
    WindowMessageHookFn hook = state.hook.load();
    if (hook == nullptr) continue;
    WPARAM count = batch.size();
    HTOUCHINPUT handle = openBatch(std::move(batch));
    hook(GetMainWindowHandle(), WM_TOUCH, count, reinterpret_cast<LPARAM>(handle));
    CloseTouchInputHandle(handle);
  }
}

}  // namespace kit

HWND GetMainWindowHandle() {
  kit::expectMainThread(__func__);
  return kit::kMainWindow;
}

BOOL RegisterTouchWindow(HWND window, ULONG) {
  kit::expectMainThread(__func__);
  return window != nullptr && window == GetMainWindowHandle() ? TRUE : FALSE;
}

int GetSystemMetrics(int index) {
  bool device = kit::KitState::instance().touchDevice.load();
  if (index == SM_DIGITIZER) return device ? (NID_MULTI_INPUT | NID_READY) : 0;
  if (index == SM_MAXIMUMTOUCHES) return device ? 10 : 0;
  return 0;
}

BOOL GetTouchInputInfo(HTOUCHINPUT batch, UINT count, TOUCHINPUT* out, int structSize) {
  kit::expectMainThread(__func__);
  if (out == nullptr || structSize != static_cast<int>(sizeof(TOUCHINPUT))) return FALSE;
  std::lock_guard lock(kit::g_openBatchesMutex);
  auto it = kit::g_openBatches.find(reinterpret_cast<std::uintptr_t>(batch));
  if (it == kit::g_openBatches.end()) return FALSE;
  UINT n = std::min<UINT>(count, static_cast<UINT>(it->second.size()));
  for (UINT i = 0; i < n; ++i) out[i] = it->second[i];
  return TRUE;
}

BOOL CloseTouchInputHandle(HTOUCHINPUT batch) {
  kit::expectMainThread(__func__);
  std::lock_guard lock(kit::g_openBatchesMutex);
  return kit::g_openBatches.erase(reinterpret_cast<std::uintptr_t>(batch)) > 0 ? TRUE : FALSE;
}

BOOL ScreenToClient(HWND, POINT*) { return TRUE; }
