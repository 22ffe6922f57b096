// Turns a decoded sound (its left and right lists at the file's rate) into the device format: interleaved at the
// device's rate, every sample halved (so that the music and an effect at full scale add up without reaching the
// limits), device channel 0 from the left list and every other channel from the right one. A sound at the device's
// rate is taken sample for sample; any other is converted band-limited (resample::RateConverter), so that nothing
// the file holds is folded or imaged into other tones; a long one in parts on several threads, which give the frames
// one converter would. A closed window stops a conversion between blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/resample/RateConverter.h"
#include "soundManagement/wasapiLib/CWaveData.h"

namespace soundManagement::wasapiLib {

class device_format_converter {
 public:
  device_format_converter(std::uint32_t device_rate, unsigned device_channels);

  // Appends the record's `samples` device samples, rounded up to whole frames, to `output`. False, with a log line,
  // when the record's lists cannot give them, its rate cannot be converted or the window was closed; what was
  // appended is then of no use.
  bool convert(const CWaveData& record, std::size_t samples, std::vector<std::int16_t>& output) const;

 private:
  bool take_sample_for_sample(const CWaveData& record, std::size_t samples, std::vector<std::int16_t>& output) const;
  bool take_resampled(const CWaveData& record, std::size_t samples, std::vector<std::int16_t>& output) const;
  // Output frames [first, end) of the sound, converted from input frame first_input on, whose first lead_in output
  // frames stand before `first` and are left out.
  struct part {
    std::size_t first;
    std::size_t end;
    std::size_t first_input;
    std::size_t lead_in;
  };
  static std::vector<part> split(const resample::RateConverter& converter, std::size_t frames);
  bool convert_part(const CWaveData& record, resample::RateConverter& converter, const part& part,
                    std::int16_t* output) const;
  std::int16_t* grow(std::vector<std::int16_t>& output, std::size_t frames) const;
  std::int16_t* put_frame(std::int16_t* at, std::int16_t left, std::int16_t right) const;
  static bool stopped();

  std::uint32_t device_rate;
  unsigned device_channels;
};

}  // namespace soundManagement::wasapiLib
