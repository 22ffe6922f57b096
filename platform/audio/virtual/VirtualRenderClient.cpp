/*
 * Forwards buffer calls to the shared virtual device and tells it when this client is created and
 * destroyed, so it can count open stream objects.
 */
#include "platform/audio/virtual/VirtualRenderClient.h"

#include "platform/audio/virtual/VirtualAudioDevice.h"

VirtualRenderClient::VirtualRenderClient(std::shared_ptr<VirtualAudioDevice> device) : fDevice(std::move(device)) {
  fDevice->streamObjectOpened();
}

VirtualRenderClient::~VirtualRenderClient() { fDevice->streamObjectClosed(); }

HRESULT VirtualRenderClient::GetBuffer(UINT32 frames, BYTE** data) { return fDevice->getBuffer(frames, data); }

HRESULT VirtualRenderClient::ReleaseBuffer(UINT32 frames, DWORD flags) {
  return fDevice->releaseBuffer(frames, flags);
}
