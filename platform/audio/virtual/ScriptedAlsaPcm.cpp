/*
 * Forwards each stream call of the ALSA wrapper to a shared scripted device, so the device's
 * script decides every result, the clock included. The wrapper keeps the device alive through a
 * shared pointer and tells it close() when the wrapper itself is destroyed.
 */
#include "platform/audio/virtual/ScriptedAlsaPcm.h"

#include "platform/audio/virtual/ScriptedAlsaDevice.h"

ScriptedAlsaPcm::ScriptedAlsaPcm(_snd_pcm* pcm, std::shared_ptr<ScriptedAlsaDevice> device)
    : AlsaPcm(pcm), fDevice(std::move(device)) {}

// close() runs only from the destructor, so the device learns of the close when this wrapper
// object goes, not at any earlier call.
ScriptedAlsaPcm::~ScriptedAlsaPcm() { fDevice->close(); }

long ScriptedAlsaPcm::writei(const void* frames, unsigned long count) { return fDevice->writei(frames, count); }

int ScriptedAlsaPcm::status(AlsaPcmStatus& status) { return fDevice->status(status); }

int ScriptedAlsaPcm::pollDescriptors(std::vector<pollfd>& descriptors) { return fDevice->pollDescriptors(descriptors); }

int ScriptedAlsaPcm::poll(pollfd* descriptors, unsigned count, int timeoutMilliseconds) {
  return fDevice->poll(descriptors, count, timeoutMilliseconds);
}

int ScriptedAlsaPcm::pollDescriptorsRevents(pollfd* descriptors, unsigned count, unsigned short* events) {
  return fDevice->pollDescriptorsRevents(descriptors, count, events);
}

int ScriptedAlsaPcm::prepare() { return fDevice->prepare(); }

int ScriptedAlsaPcm::start() { return fDevice->start(); }

int ScriptedAlsaPcm::drop() { return fDevice->drop(); }

std::int64_t ScriptedAlsaPcm::nowNanoseconds() { return fDevice->nowNanoseconds(); }
