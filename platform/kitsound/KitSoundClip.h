// One loaded kit sound: its samples in the mixer's format, the mixer chunk over them, and the mixer channels
// reserved for it, one per play that may sound at the same time. Its owner serialises every call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

class KitSoundClip {
 public:
  // `samples` in the open mixer's format; `channels` reserved for this sound alone. Null when the mixer refuses.
  static std::unique_ptr<KitSoundClip> create(std::vector<std::uint8_t> samples, std::vector<int> channels);
  // Halts its channels, then frees the chunk: the mixer no longer reads the samples.
  ~KitSoundClip();
  KitSoundClip(const KitSoundClip&) = delete;
  KitSoundClip& operator=(const KitSoundClip&) = delete;

  // Starts a play on a silent channel of its own, or restarts the play that started longest ago.
  // A sound of no frames plays silently. False when the mixer refuses.
  bool play(bool loop);
  void stop();
  int playingCount() const;
  const std::vector<int>& channels() const { return fChannels; }

 private:
  KitSoundClip(std::vector<std::uint8_t> samples, std::vector<int> channels);
  int channelForNextPlay() const;

  std::vector<std::uint8_t> fSamples;
  Mix_Chunk* fChunk = nullptr;  // null for a sound of no frames
  std::vector<int> fChannels;
  std::vector<std::uint64_t> fStartedAt;  // per channel: the number of the play that last started on it
  std::uint64_t fPlays = 0;
};
