/*
 * Pure checks of a WAVEFORMATEX against 16-bit PCM and against a device's exact rate and channel
 * count, plus the speaker mask for a channel count. isExactDeviceFormat builds on isSixteenBitPcm.
 */
#include "platform/audio/WaveFormatRules.h"

namespace {
constexpr WORD kSampleBits = 16;
constexpr DWORD kFrontCentre = 0x4;
constexpr DWORD kMaskBits = 32;
}  // namespace

bool isSixteenBitPcm(const WAVEFORMATEX& format) {
  if (format.wBitsPerSample != kSampleBits) {
    return false;
  }
  if (format.wFormatTag == WAVE_FORMAT_PCM) {
    return true;
  }
  // The extensible fields are read only when waveFormatSize says the structure really holds them,
  // so a short one is refused rather than overread.
  if (format.wFormatTag != WAVE_FORMAT_EXTENSIBLE || waveFormatSize(format) < sizeof(WAVEFORMATEXTENSIBLE)) {
    return false;
  }
  const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
  return extensible.Samples.wValidBitsPerSample == kSampleBits && extensible.SubFormat == KSDATAFORMAT_SUBTYPE_PCM;
}

bool isExactDeviceFormat(const WAVEFORMATEX& format, DWORD rate, WORD channels) {
  // For stereo at 48000 Hz this needs a block align of 4 and a byte rate of 192000; any other
  // values are refused.
  return isSixteenBitPcm(format) && format.nChannels == channels && format.nSamplesPerSec == rate &&
         format.nBlockAlign == 2 * channels && format.nAvgBytesPerSec == DWORD{format.nBlockAlign} * rate;
}

DWORD channelMaskFor(WORD channels) {
  if (channels == 1) {
    return kFrontCentre;
  }
  // Two channels give 0b11, front left and right. From 32 channels up all bits are set, since
  // shifting a 32-bit value by 32 is undefined.
  return channels >= kMaskBits ? ~DWORD{0} : (DWORD{1} << channels) - 1;
}
