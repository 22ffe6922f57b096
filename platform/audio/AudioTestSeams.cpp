/*
 * Keeps one process-wide virtual audio device behind a mutex: AudioTestUseVirtualDevice replaces
 * it (an empty pointer clears it) and installedVirtualAudioDevice hands out a shared reference to
 * it.
 */
#include "platform/audio/AudioTestSeams.h"

#include <mutex>

namespace {

std::mutex& seamMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<VirtualAudioDevice>& installedDevice() {
  static std::shared_ptr<VirtualAudioDevice> device;
  return device;
}

}  // namespace

void AudioTestUseVirtualDevice(std::shared_ptr<VirtualAudioDevice> device) {
  std::lock_guard lock(seamMutex());
  installedDevice() = std::move(device);
}

std::shared_ptr<VirtualAudioDevice> installedVirtualAudioDevice() {
  std::lock_guard lock(seamMutex());
  return installedDevice();
}
