// What both devices accept in exclusive mode: 16-bit integer PCM (plain, or extensible with the PCM sub-format and
// 16 valid bits) at exactly the device's rate and channel count, with a consistent block align and byte rate.
#pragma once

#include "platform/audio/AudioTypes.h"

// Any thread, now (pure). Only the bytes the format really has are read (waveFormatSize).
bool isSixteenBitPcm(const WAVEFORMATEX& format);
bool isExactDeviceFormat(const WAVEFORMATEX& format, DWORD rate, WORD channels);
// The speaker mask the devices report: front centre for one channel, front left and right for two, else the
// first channels in order.
DWORD channelMaskFor(WORD channels);
