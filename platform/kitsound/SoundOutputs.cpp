/*
 * Takes a snapshot of what looks like a sound output: every entry under /dev/snd plus the
 * PulseAudio and PipeWire sockets in the user's runtime folder. The paths are sorted so that two
 * snapshots of the same set compare equal whatever order the folder listed them in.
 */
#include "platform/kitsound/SoundOutputs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSoundDeviceFolder = "/dev/snd";
// Below the user's runtime folder, where the servers' client libraries look for them.
constexpr const char* kServerSockets[] = {"pulse/native", "pipewire-0"};

}  // namespace

SoundOutputs SoundOutputs::present() {
  SoundOutputs outputs;
  std::error_code error;
  // Any error ends the listing quietly; a missing /dev/snd just adds nothing.
  for (fs::directory_iterator entry(kSoundDeviceFolder, error), end; !error && entry != end; entry.increment(error)) {
    outputs.fPaths.push_back(entry->path().string());
  }
  // An unset or empty XDG_RUNTIME_DIR skips the server sockets.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    for (const char* socket : kServerSockets) {
      const fs::path path = fs::path(runtime) / socket;
      if (fs::exists(path, error)) outputs.fPaths.push_back(path.string());
    }
  }
  std::sort(outputs.fPaths.begin(), outputs.fPaths.end());
  return outputs;
}
