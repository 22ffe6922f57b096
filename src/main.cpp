// The program entry: the platform keeps the process's first thread for the window and its events and runs the
// system on a second thread, its main thread.
#include "platform/kit/KitWindow.h"
#include "systemManagement/CSystemManager.h"
#include "utility/DebugLog.h"

namespace {

int systemMain() {
  if (!CSystemManager::boot()) {
    LOG_WRN("Failed to boot()");
    return -1;
  }
  return 0;
}

}  // namespace

int main() { return KitRunProcess(&systemMain); }
