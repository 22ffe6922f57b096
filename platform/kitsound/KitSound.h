// The game kit's sound: playback through SDL2_mixer and decoding whole files to 16-bit memory.
// Files are read through the file layer, a block at a time. The audio device opens on first use; a missing device
// fails the call, never DxLib_Init, and is tried again only once the machine's sound outputs changed (SoundOutputs.h).
// A sound longer than 30 minutes at its own rate, or holding more frames than 30 minutes at 48 kHz (7:30 at 192 kHz),
// is refused, from its header when the file tells its length, else as soon as decoding passes the limit; a load
// stops once the window is closed. No load throws: a want of memory fails it.
#pragma once

#include <cstdint>

#include "platform/sounddecode/DecodedSound.h"

constexpr int kPlayBack = 1;  // playSoundMem types: once in the background
constexpr int kPlayLoop = 3;  // loop in the background until stopped

// M, blocks while decoding. WAV, Ogg Vorbis, MP3. One handle sounds up to bufferCount times overlapping
// (a further play restarts the oldest); bufferCount is taken within 1..16. Handle >= 0; -1.
int LoadSoundFile(const char* path, int bufferCount);
// Any thread, returns at once (never waits for the device to open: a live handle means it is open). Every play
// starts at the beginning, whatever fromStart says. 0; -1 for -1, -2, freed handles and other play types.
int playSoundMem(int handle, int playType, int fromStart);
// M. Stops every play of the handle. 0; -1 for an invalid handle.
int StopSoundHandle(int handle);
// M, blocks while the output device opens the first time. 1 when the kit's sound has an output to play on
// (opened now when it was not); 0 when no output device can be opened.
int CheckSoundOutput();

// M, blocks while decoding. Whole file at its own rate, values on the signed 16-bit scale. Handle; -1.
int DecodeSoundToMemory(const char* path);
// Any thread, now. Frames (not samples); -1 for a bad handle.
int GetDecodedSampleCount(int handle);
// Any thread, now. The file's channels and rate; bits always 16. 0; -1.
int GetDecodedSoundFormat(int handle, int* channels, int* bitsPerSample, int* rate);
// Any thread, now, O(1). First two channel values of the frame; mono gives ch2 = ch1. 0; -1.
int ReadDecodedSample(int handle, int frame, int* ch1, int* ch2);
// Any thread, now, under one lock. The same for up to frameCount frames from firstFrame, into two arrays of that
// many values: the frames read (fewer at the end of the sound, 0 past it); -1 for a bad handle or a negative
// argument.
int ReadDecodedSamples(int handle, int firstFrame, int frameCount, std::int16_t* ch1, std::int16_t* ch2);
// M. 0; -1.
int DeleteDecodedSound(int handle);

// Why a load gave -1: kUnreadable (no such file, not a sound, or it cannot be played), kTooLong
// (beyond the limits above), kStopped (the window was closed during the load), kNoMemory (the system gave no memory
// for it). kNone after a load that succeeded.
using SoundLoadFailure = sounddecode::DecodeFailure;
// Any thread, now. Why the calling thread's last LoadSoundFile or DecodeSoundToMemory gave -1.
SoundLoadFailure GetLastSoundLoadFailure();
// The reason of a load the window's close stopped, as the kit gives it; the steps of a load after the kit's (a copy,
// a conversion) that stop for the close give it too.
inline constexpr const char* kSoundLoadClosedReason = "the window was closed during the load";
// Any thread, now. The same in words for the log: which fault of the file or which bound ("a WAV of 9 channels (the
// game reads 1 to 8)", "longer than 30:00 (the file tells 31:00)"); empty after a load that succeeded. Valid until
// the thread's next load.
const char* GetLastSoundLoadReason();
