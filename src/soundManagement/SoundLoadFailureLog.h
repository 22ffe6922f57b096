// The log line that tells why a sound was not loaded (which fault of the file, which bound, a close or a want of
// memory), written alike by both sound interfaces. The player is not told: a music that cannot be loaded plays as
// silence, and only one refused for its length is shown.
#pragma once

#include <string>

namespace soundManagement {

// Any thread. "[WRN]...:the sound <path> is not loaded: <reason>".
void logSoundNotLoaded(const std::string& path, const std::string& reason);

}  // namespace soundManagement
