/*
 * Writes one warning log line naming the sound's path and the reason it was not loaded.
 */
#include "soundManagement/SoundLoadFailureLog.h"

#include "utility/DebugLog.h"

namespace soundManagement {

void logSoundNotLoaded(const std::string& path, const std::string& reason) {
  LOG_WRN("the sound %s is not loaded: %s", path.c_str(), reason.c_str());
}

}  // namespace soundManagement
