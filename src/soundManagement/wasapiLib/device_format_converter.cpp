#include "soundManagement/wasapiLib/device_format_converter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

#include "platform/kit/KitWindow.h"
#include "platform/resample/RateConverter.h"
#include "utility/DebugLog.h"

namespace soundManagement::wasapiLib {

namespace {

// Frames converted between two looks at the window: well under a millisecond of work.
constexpr std::size_t kBlockFrames = 8192;
// Converted frames taken at a time: a block at up to four times its rate (more waits for the next turn).
constexpr std::size_t kConvertedBlockFrames = 4 * kBlockFrames;
// A sound is converted in parts on several threads only where each part is a few seconds long at least.
constexpr std::size_t kShortestPart = 1 << 18;
constexpr std::size_t kMostThreads = 4;

std::int16_t halved(float value) {
  const long rounded = std::lround(value * 0.5f);
  return static_cast<std::int16_t>(std::clamp<long>(rounded, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max()));
}

std::size_t whole_frames(std::size_t samples, unsigned channels) { return (samples + channels - 1) / channels; }

void log_list_fault(std::size_t sample, std::size_t channel, std::size_t samples, std::size_t frame,
                    const CWaveData& record) {
  writeDebugLog("sound buffer create error %lu,%lu,%lu ,%lu, %d,%d\n", static_cast<unsigned long>(sample),
                static_cast<unsigned long>(channel), static_cast<unsigned long>(samples),
                static_cast<unsigned long>(frame), static_cast<int>(record.fLeft.size()),
                static_cast<int>(record.fRight.size()));
}

}  // namespace

device_format_converter::device_format_converter(std::uint32_t rate, unsigned channels)
    : device_rate(rate), device_channels(channels) {}

bool device_format_converter::convert(const CWaveData& record, std::size_t samples,
                                      std::vector<std::int16_t>& output) const {
  if (record.fSamplesPerSec == device_rate) {
    return take_sample_for_sample(record, samples, output);
  }
  return take_resampled(record, samples, output);
}

// Device frame f is source frame f; a frame past the lists' end (rounding up to whole frames) repeats the last one.
bool device_format_converter::take_sample_for_sample(const CWaveData& record, std::size_t samples,
                                                     std::vector<std::int16_t>& output) const {
  const std::size_t source_frames = record.fLeft.size();
  const std::size_t frames = whole_frames(samples, device_channels);
  std::int16_t* into = grow(output, frames);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    if (frame % kBlockFrames == 0 && stopped()) {
      return false;
    }
    std::size_t source = frame;
    if (source >= source_frames) {
      writeDebugLog("sound buffer error %lu, %lu, %lu, %d, %d\n", static_cast<unsigned long>(frame * device_channels),
                    static_cast<unsigned long>(samples), static_cast<unsigned long>(source),
                    static_cast<int>(source_frames), static_cast<int>(record.fRight.size()));
      source = source_frames - 1;
    }
    const bool stereo = device_channels > 1;
    if (source >= source_frames || (stereo && source >= record.fRight.size())) {
      log_list_fault(frame * device_channels, source >= source_frames ? 0 : 1, samples, source, record);
      return false;
    }
    into = put_frame(into, static_cast<std::int16_t>(record.fLeft[source] / 2),
                     stereo ? static_cast<std::int16_t>(record.fRight[source] / 2) : 0);
  }
  return true;
}

// Both lists (the left one alone for a one-channel device) through the converter, a block at a time; a long sound in
// parts on several threads, each on a converter of its own.
bool device_format_converter::take_resampled(const CWaveData& record, std::size_t samples,
                                             std::vector<std::int16_t>& output) const {
  const unsigned lists = device_channels > 1 ? 2 : 1;
  const std::size_t source_frames = record.fLeft.size();
  if (lists == 2 && record.fRight.size() < source_frames) {
    const std::size_t missing = record.fRight.size();
    const auto frame = static_cast<std::size_t>(
        std::ceil(static_cast<double>(missing) * device_rate / record.fSamplesPerSec));
    log_list_fault(frame * device_channels, 1, samples, missing, record);
    return false;
  }
  resample::RateConverter first(record.fSamplesPerSec, device_rate, lists);
  if (!first.usable()) {
    writeDebugLog("create_wave_data error: a sound of %lu Hz cannot be converted to %lu Hz\n",
                  static_cast<unsigned long>(record.fSamplesPerSec), static_cast<unsigned long>(device_rate));
    return false;
  }
  const std::size_t frames = whole_frames(samples, device_channels);
  std::int16_t* const into = grow(output, frames);
  const std::vector<part> parts = split(first, frames);
  std::vector<char> converted(parts.size(), 0);
  std::vector<std::thread> workers;
  for (std::size_t k = 1; k < parts.size(); ++k) {
    try {
      workers.emplace_back([&, k] {
        resample::RateConverter own(record.fSamplesPerSec, device_rate, lists);
        converted[k] = convert_part(record, own, parts[k], into);
      });
    } catch (const std::system_error&) {
      break;  // no thread to be had: this thread converts what is left
    }
  }
  converted[0] = convert_part(record, first, parts[0], into);
  for (std::size_t k = workers.size() + 1; k < parts.size(); ++k) {
    resample::RateConverter own(record.fSamplesPerSec, device_rate, lists);
    converted[k] = convert_part(record, own, parts[k], into);
  }
  for (std::thread& worker : workers) worker.join();
  if (std::find(converted.begin(), converted.end(), 0) != converted.end()) {
    writeDebugLog("create_wave_data stopped: the window was closed\n");
    return false;
  }
  return true;
}

// One part for a short sound or rates whose filter never comes back to a whole frame; otherwise as many as there are
// processors (four at most), each cut at a whole cycle of the filter and beginning that many cycles early that the
// frames its filter reads before its first frame are the sound's own.
std::vector<device_format_converter::part> device_format_converter::split(const resample::RateConverter& converter,
                                                                         std::size_t frames) {
  const std::size_t cycle_out = converter.outputFramesPerCycle();
  const std::size_t cycle_in = converter.inputFramesPerCycle();
  const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
  const std::size_t count = cycle_out == 0 ? 1 : std::clamp<std::size_t>(frames / kShortestPart, 1, threads);
  if (count == 1) {
    return {part{0, frames, 0, 0}};
  }
  const std::size_t lead_cycles = (converter.framesBefore() + cycle_in - 1) / cycle_in;
  const std::size_t length = (frames / count + cycle_out - 1) / cycle_out * cycle_out;
  std::vector<part> parts;
  for (std::size_t first = 0; first < frames; first += length) {
    const std::size_t lead = first == 0 ? 0 : lead_cycles;
    parts.push_back(part{first, std::min(frames, first + length), (first / cycle_out - lead) * cycle_in,
                         lead * cycle_out});
  }
  return parts;
}

// The part's frames, after the lead-in's, into their place in the output. False when the window was closed.
bool device_format_converter::convert_part(const CWaveData& record, resample::RateConverter& converter,
                                           const part& part, std::int16_t* output) const {
  const unsigned lists = device_channels > 1 ? 2 : 1;
  const std::size_t source_frames = record.fLeft.size();
  const std::size_t total = part.lead_in + (part.end - part.first);
  std::vector<float> block(kBlockFrames * lists);
  std::vector<float> converted(kConvertedBlockFrames * lists);
  std::size_t read = part.first_input;
  std::size_t written = 0;
  while (written < total) {
    if (IsWindowClosed() != 0) {
      return false;
    }
    const std::size_t taken = std::min(kBlockFrames, source_frames - std::min(read, source_frames));
    for (std::size_t i = 0; i < taken; ++i) {
      block[i * lists] = record.fLeft[read + i];
      if (lists == 2) block[i * lists + 1] = record.fRight[read + i];
    }
    // Past the lists' end the converter reads silence, to give the tail of the last frames.
    const std::span<float> into = std::span(converted).first(std::min(kConvertedBlockFrames, total - written) * lists);
    const resample::RateConverter::Progress progress =
        taken > 0 ? converter.process(std::span(block).first(taken * lists), into) : converter.flush(into);
    read += progress.framesRead;
    for (std::size_t i = 0; i < progress.framesWritten; ++i) {
      const std::size_t frame = written + i;
      if (frame < part.lead_in) continue;
      const float left = converted[i * lists];
      put_frame(output + (part.first + frame - part.lead_in) * device_channels, halved(left),
                halved(lists == 2 ? converted[i * lists + 1] : left));
    }
    written += progress.framesWritten;
  }
  return true;
}

// Room for `frames` more device frames at the output's end; where they go.
std::int16_t* device_format_converter::grow(std::vector<std::int16_t>& output, std::size_t frames) const {
  const std::size_t had = output.size();
  output.resize(had + frames * device_channels);
  return output.data() + had;
}

std::int16_t* device_format_converter::put_frame(std::int16_t* at, std::int16_t left, std::int16_t right) const {
  *at++ = left;
  for (unsigned channel = 1; channel < device_channels; ++channel) {
    *at++ = right;
  }
  return at;
}

// The window's close ends a load at once: a long conversion is not waited for.
bool device_format_converter::stopped() {
  if (IsWindowClosed() == 0) {
    return false;
  }
  writeDebugLog("create_wave_data stopped: the window was closed\n");
  return true;
}

}  // namespace soundManagement::wasapiLib
