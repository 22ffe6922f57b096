// The calls a stream makes on its ALSA device once it is set up, and the clock it keeps the device's time by, in one
// place, so that a test can stand between the real stream and the device (an underrun, a short write, a poll error,
// a device that lost frames, a device whose clock runs fast or slow). Each method is the ALSA or system call of the
// same name on the device the stream opened, with its result; the stream's set-up (formats, sizes) goes to the
// device directly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct _snd_pcm;
struct pollfd;

// What snd_pcm_status tells of the device at one moment.
struct AlsaPcmStatus {
  int state = 0;          // snd_pcm_state_t
  long available = 0;     // frames of free room
  std::int64_t time = 0;  // when `available` held, by the device's own timestamp (ns); 0 when it gives none
};

class AlsaPcm {
 public:
  explicit AlsaPcm(_snd_pcm* pcm);
  virtual ~AlsaPcm() = default;
  AlsaPcm(const AlsaPcm&) = delete;
  AlsaPcm& operator=(const AlsaPcm&) = delete;

  virtual long writei(const void* frames, unsigned long count);
  // 0; an ALSA error.
  virtual int status(AlsaPcmStatus& status);
  // The device's poll descriptors: their number, or an ALSA error.
  virtual int pollDescriptors(std::vector<pollfd>& descriptors);
  virtual int poll(pollfd* descriptors, unsigned count, int timeoutMilliseconds);
  virtual int pollDescriptorsRevents(pollfd* descriptors, unsigned count, unsigned short* events);
  virtual int prepare();
  virtual int start();
  virtual int drop();
  // The monotonic clock, in nanoseconds.
  virtual std::int64_t nowNanoseconds();

 protected:
  _snd_pcm* const fPcm;
};

// What makes the calls of a device a stream has just opened; null makes the plain ALSA ones.
using AlsaPcmFactory = std::unique_ptr<AlsaPcm> (*)(_snd_pcm* pcm);

// Any thread, before the stream is opened; only tests install one.
void SetAlsaPcmFactory(AlsaPcmFactory factory);
std::unique_ptr<AlsaPcm> makeAlsaPcm(_snd_pcm* pcm);
