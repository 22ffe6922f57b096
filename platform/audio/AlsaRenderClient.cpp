/*
 * Forwards both calls to the shared stream; the release flags are not passed on.
 */
#include "platform/audio/AlsaRenderClient.h"

#include "platform/audio/AlsaStream.h"

AlsaRenderClient::AlsaRenderClient(std::shared_ptr<AlsaStream> stream) : fStream(std::move(stream)) {}

HRESULT AlsaRenderClient::GetBuffer(UINT32 frames, BYTE** data) { return fStream->getBuffer(frames, data); }

HRESULT AlsaRenderClient::ReleaseBuffer(UINT32 frames, DWORD) { return fStream->releaseBuffer(frames); }
