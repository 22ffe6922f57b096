// The program entry: the platform keeps the process's first thread for the window and its events and runs the
// system on a second thread, its main thread.
#include <csignal>

#include "assetArchive/ArchiveModule.h"
#include "network/FramedTcp.h"
#include "platform/kit/KitHooks.h"
#include "platform/kit/KitWindow.h"
#include "systemManagement/CSystemManager.h"
#include "utility/DebugLog.h"

namespace {

int bootSystem() {
  if (!CSystemManager::boot()) {
    LOG_WRN("Failed to boot()");
    return -1;
  }
  return 0;
}

// The layers the kit reaches below it: every file it opens goes through the asset archives, and its message pump
// drives the framed TCP layer.
void installKitHooks() {
  KitHooks hooks;
  hooks.initializeArchiveModule = initializeArchiveModule;
  hooks.terminateArchiveModule = terminateArchiveModule;
  hooks.setArchiveExtension = setArchiveExtension;
  hooks.setArchiveKeyString = setArchiveKeyString;
  hooks.processNetworkMessages = processNetworkMessages;
  hooks.terminateNetwork = terminateNetwork;
  SetKitHooks(hooks);
}

// Runs before every static initialiser without a priority, so before the singletons that log while they are built:
// their lines wait in memory until main() can write them safely.
__attribute__((constructor(101))) void holdLogUntilStarted() { setDebugLogTarget(DebugLogTarget::Memory); }

}  // namespace

int main() {
  // A write over a file-size limit then fails (EFBIG) and is reported, instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  setDebugLogTarget(DebugLogTarget::File);
  installKitHooks();
  return KitRunProcess(&bootSystem);
}
