#include "soundManagement/wasapiLib/music_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace soundManagement::wasapiLib {

namespace {

using resample::VariableRateResampler;

constexpr double kWholeFrame = 1e-4;

std::int16_t rounded_sample(float value) {
  const long rounded = std::lround(value);
  return static_cast<std::int16_t>(std::clamp<long>(rounded, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max()));
}

// Frames of the period that stand before the music's end: those whose place is below it, and never more than the
// music has left (read slower than its own rate, a period holds more frames than it moves on), since each is kept in
// the heard copy at the music's place.
std::size_t frames_before_end(std::size_t frames_left, double fraction, double step, std::size_t frames) {
  const double before_end = std::ceil((static_cast<double>(frames_left) - fraction) / step);
  return before_end <= 0.0 ? 0 : std::min({frames, frames_left, static_cast<std::size_t>(before_end)});
}

// Music frames the resampler reads for `frames` output frames from `fraction` on at `step`: the whole frames
// their places stand in, and what the filter reads around them.
std::size_t frames_read_for(std::size_t frames, double fraction, double step) {
  const auto last_whole = static_cast<std::size_t>(fraction + static_cast<double>(frames) * step);
  return VariableRateResampler::framesBefore() + last_whole + 1 + VariableRateResampler::framesAfter();
}

}  // namespace

void music_reader::prepare(unsigned channel_count, std::size_t frames) {
  channels = channel_count;
  period_frames = frames;
  resampler = std::make_unique<VariableRateResampler>(channels);
  staged.assign(frames_read_for(frames, 1.0, VariableRateResampler::kFastestStep) * channels, 0.0f);
  resampled.assign(frames * channels, 0.0f);
}

music_reader::result music_reader::read(std::span<const std::int16_t> music, place from, double rate,
                                        std::int16_t* period, std::size_t frames) {
  frames = std::min(frames, period_frames);
  if (rate == 1.0 && on_whole_frame(from.fraction)) {
    return copy(music, from.fraction < 0.5 ? from.frame : from.frame + 1, period, frames);
  }
  return resample(music, from, rate, period, frames);
}

// Sample by sample: a music that ends within a frame gives its last samples too.
music_reader::result music_reader::copy(std::span<const std::int16_t> music, std::size_t frame, std::int16_t* period,
                                        std::size_t frames) const {
  const std::size_t first = std::min(frame * channels, music.size());
  const std::size_t count = std::min(frames * channels, music.size() - first);
  std::copy_n(music.data() + first, count, period);
  return result{count, place{frame + frames, 0.0}};
}

// Within a ten-thousandth of a frame (two nanoseconds) of a whole one: the music is put on it.
bool music_reader::on_whole_frame(double fraction) { return fraction < kWholeFrame || fraction > 1.0 - kWholeFrame; }

music_reader::result music_reader::resample(std::span<const std::int16_t> music, place from, double step,
                                            std::int16_t* period, std::size_t frames) {
  step = std::clamp(step, VariableRateResampler::kSlowestStep, VariableRateResampler::kFastestStep);
  const std::size_t frames_left = music.size() / channels - std::min(from.frame, music.size() / channels);
  const std::size_t count = frames_before_end(frames_left, from.fraction, step, frames);
  const auto first = static_cast<std::ptrdiff_t>(from.frame) -
                     static_cast<std::ptrdiff_t>(VariableRateResampler::framesBefore());
  const std::size_t staged_frames = frames_read_for(count, from.fraction, step);
  stage(music, first, staged_frames);
  const double next = resampler->read(std::span(staged).first(staged_frames * channels), from.fraction, step,
                                      std::span(resampled).first(count * channels));
  std::transform(resampled.begin(), resampled.begin() + static_cast<std::ptrdiff_t>(count * channels), period,
                 rounded_sample);
  // The place the steps lead to, also over the frames past the music's end that were not read.
  const double reached = next + static_cast<double>(frames - count) * step;
  const double whole = std::floor(reached);
  return result{count * channels, place{static_cast<std::size_t>(static_cast<double>(first) + whole), reached - whole}};
}

// The music's frames from `first` on as floats, silence before its start and after its end.
void music_reader::stage(std::span<const std::int16_t> music, std::ptrdiff_t first, std::size_t count) {
  const auto music_frames = static_cast<std::ptrdiff_t>(music.size() / channels);
  for (std::size_t i = 0; i < count; ++i) {
    const std::ptrdiff_t frame = first + static_cast<std::ptrdiff_t>(i);
    float* into = staged.data() + i * channels;
    if (frame < 0 || frame >= music_frames) {
      std::fill_n(into, channels, 0.0f);
    } else {
      std::copy_n(music.data() + static_cast<std::size_t>(frame) * channels, channels, into);
    }
  }
}

}  // namespace soundManagement::wasapiLib
