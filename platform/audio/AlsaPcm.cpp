/*
 * Passes each device call to ALSA or poll on the handle it was built with, and makes the object a
 * newly opened stream talks through: the installed factory's, else this plain one. A test installs
 * a factory that returns its own subclass.
 */
#include "platform/audio/AlsaPcm.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

// Atomic, so that a factory set on one thread is seen by a stream opened on another.
std::atomic<AlsaPcmFactory> g_factory{nullptr};

}  // namespace

AlsaPcm::AlsaPcm(_snd_pcm* pcm) : fPcm(pcm) {}

long AlsaPcm::writei(const void* frames, unsigned long count) { return snd_pcm_writei(fPcm, frames, count); }

// The position's timestamp is the time of the device's last position update where the device keeps one (a card,
// with timestamps enabled), else the time of the call (a plugin device).
int AlsaPcm::status(AlsaPcmStatus& status) {
  snd_pcm_status_t* raw = nullptr;
  // The status lives on this call's stack and is freed on return.
  snd_pcm_status_alloca(&raw);
  const int result = snd_pcm_status(fPcm, raw);
  if (result < 0) {
    return result;
  }
  snd_htimestamp_t stamp{};
  snd_pcm_status_get_htstamp(raw, &stamp);
  status.state = snd_pcm_status_get_state(raw);
  status.available = static_cast<long>(snd_pcm_status_get_avail(raw));
  // Seconds and nanoseconds become one count: 2 s and 500 ns give 2,000,000,500.
  status.time = std::int64_t{stamp.tv_sec} * 1'000'000'000 + stamp.tv_nsec;
  return 0;
}

int AlsaPcm::pollDescriptors(std::vector<pollfd>& descriptors) {
  const int count = snd_pcm_poll_descriptors_count(fPcm);
  // A negative count leaves the vector empty and is returned as the error; a count of 3 sizes it
  // to 3 before ALSA fills it.
  descriptors.assign(static_cast<std::size_t>(std::max(count, 0)), pollfd{});
  return count <= 0 ? count : snd_pcm_poll_descriptors(fPcm, descriptors.data(), static_cast<unsigned>(count));
}

int AlsaPcm::poll(pollfd* descriptors, unsigned count, int timeoutMilliseconds) {
  return ::poll(descriptors, count, timeoutMilliseconds);
}

int AlsaPcm::pollDescriptorsRevents(pollfd* descriptors, unsigned count, unsigned short* events) {
  return snd_pcm_poll_descriptors_revents(fPcm, descriptors, count, events);
}

int AlsaPcm::prepare() { return snd_pcm_prepare(fPcm); }

int AlsaPcm::start() { return snd_pcm_start(fPcm); }

int AlsaPcm::drop() { return snd_pcm_drop(fPcm); }

std::int64_t AlsaPcm::nowNanoseconds() {
  // steady_clock never goes back, so two readings can be subtracted.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SetAlsaPcmFactory(AlsaPcmFactory factory) { g_factory = factory; }

std::unique_ptr<AlsaPcm> makeAlsaPcm(_snd_pcm* pcm) {
  const AlsaPcmFactory factory = g_factory.load();
  return factory != nullptr ? factory(pcm) : std::make_unique<AlsaPcm>(pcm);
}
