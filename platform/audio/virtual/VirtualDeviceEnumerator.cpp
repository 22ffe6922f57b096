/*
 * Hands out endpoints over one shared virtual device, which decides each call's result from a text
 * built of the arguments.
 */
#include "platform/audio/virtual/VirtualDeviceEnumerator.h"

#include <string>

#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/audio/virtual/VirtualEndpoint.h"

VirtualDeviceEnumerator::VirtualDeviceEnumerator(std::shared_ptr<VirtualAudioDevice> device)
    : fDevice(std::move(device)) {}

HRESULT VirtualDeviceEnumerator::GetDefaultAudioEndpoint(EDataFlow dataFlow, ERole role, IMMDevice** endpoint) {
  if (endpoint == nullptr) {
    return E_POINTER;
  }
  *endpoint = nullptr;
  // The device sees flow and role as numbers joined by ", ", as "0, 1"; only success creates an
  // endpoint.
  const HRESULT result = fDevice->defaultEndpoint(std::to_string(dataFlow) + ", " + std::to_string(role));
  if (SUCCEEDED(result)) {
    *endpoint = new VirtualEndpoint(fDevice);
  }
  return result;
}
