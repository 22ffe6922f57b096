// The calls of a stream on a scripted test device (ScriptedAlsaDevice), in place of ALSA's.
#pragma once

#include <memory>

#include "platform/audio/AlsaPcm.h"

class ScriptedAlsaDevice;

class ScriptedAlsaPcm : public AlsaPcm {
 public:
  ScriptedAlsaPcm(_snd_pcm* pcm, std::shared_ptr<ScriptedAlsaDevice> device);
  // Goes with the stream, just after the stream closed the device: tells the device so.
  ~ScriptedAlsaPcm() override;

  long writei(const void* frames, unsigned long count) override;
  int status(AlsaPcmStatus& status) override;
  int pollDescriptors(std::vector<pollfd>& descriptors) override;
  int poll(pollfd* descriptors, unsigned count, int timeoutMilliseconds) override;
  int pollDescriptorsRevents(pollfd* descriptors, unsigned count, unsigned short* events) override;
  int prepare() override;
  int start() override;
  int drop() override;
  std::int64_t nowNanoseconds() override;

 private:
  const std::shared_ptr<ScriptedAlsaDevice> fDevice;
};
