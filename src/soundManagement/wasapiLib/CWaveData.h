// One sound as two lists of signed 16-bit samples (left, right) with the wave format that describes them: filled
// from a file through the kit's decoder, or from sample lists, and written out as a RIFF/WAVE PCM file.
// The record never resamples; it keeps the kit's decoded sound open until it is destroyed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/kitsound/KitSound.h"
#include "soundManagement/wasapiLib/PcmWaveFormat.h"

namespace soundManagement {

class CWaveData {
 public:
  static constexpr std::uint16_t kFormatPcm = 1;

  CWaveData() = default;
  CWaveData(const CWaveData&) = delete;
  CWaveData& operator=(const CWaveData&) = delete;
  ~CWaveData();

  // Why a load failed: the kit's failure, or the record's own (stopped by the window's close between two blocks of
  // the copy into the lists, no memory for them), with its reason in words for the log.
  struct LoadFailure {
    SoundLoadFailure kind = SoundLoadFailure::kNone;
    std::string reason;
  };

  // Fills the record with the format and samples of a WAV, Ogg Vorbis or MP3 file (CP932 path). False, with both
  // lists empty and loadFailure() telling why, when the file cannot be decoded or the copy is stopped.
  bool load(const std::string& path);
  const LoadFailure& loadFailure() const { return fLoadFailure; }
  // Makes the record mono (the right list a copy of the left) or stereo (as many frames as the shorter list).
  // Of the format only the rate and the bits per sample are taken; bits other than 8 and 16 become 16.
  void setMono(const std::vector<std::int16_t>& samples, PcmWaveFormat format);
  void setStereo(const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& right,
                 PcmWaveFormat format);
  // Writes the record as a WAV file, replacing any file of that name only once the new one is complete. True when
  // it was; otherwise an existing file stays as it was and no partial file is left. After the samples (and a pad
  // byte when their size is odd) comes a LIST INFO chunk whose software entry (ISFT) names this game's recordings.
  bool save(const std::string& path) const;
  // True when the file (OS path) has exactly the layout save writes: a regular file, PCM, the 44-byte header
  // giving the sizes of this very file, ended by the game's INFO chunk, which a WAV file of another program does
  // not carry. Any thread.
  static bool isSavedFile(const std::string& osPath);
  // Gives the decoded sound back to the kit and empties both lists.
  void release();

  // The body of the "fmt " chunk, in file order.
  std::uint16_t fFormatTag = 0;
  std::uint16_t fChannels = 0;
  std::uint32_t fSamplesPerSec = 0;
  std::uint32_t fAvgBytesPerSec = 0;
  std::uint16_t fBlockAlign = 0;
  std::uint16_t fBitsPerSample = 0;

  std::int32_t fBytesPerFrame = 0;  // as the writer lays frames out: bits / 8 × channels
  std::int32_t fFrameNum = 0;
  std::int32_t fSoftSoundHandle = -1;  // the kit's decoded sound; -1 for none
  std::vector<std::int16_t> fLeft;
  std::vector<std::int16_t> fRight;

 private:
  void setFormat(PcmWaveFormat format, std::uint16_t channels, std::size_t frames);
  bool readDecodedSound(int handle);
  bool copyDecodedFrames(int handle, int frames);
  bool failLoad(SoundLoadFailure failure, std::string reason);
  void clearSamples();
  std::vector<std::uint8_t> fileBytes() const;
  void writeSamples(std::span<std::uint8_t> data) const;

  LoadFailure fLoadFailure;
};

}  // namespace soundManagement
