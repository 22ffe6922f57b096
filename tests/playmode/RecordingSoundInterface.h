// A sound interface that plays nothing and records every call with the kit's time, made active in the sound holder
// (and taken by the play sounds) for the scope of a ScopedActiveSoundInterface. Loads hand out fresh ids unless a
// path is listed as failing or too long; the silence and the recording succeed unless told otherwise (and write a
// file when told to).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "soundManagement/ISoundInterface.h"

class RecordingSoundInterface : public soundManagement::ISoundInterface {
 public:
  struct Call {
    std::string name;      // the operation: "loadSound", "playSound", "startMusic", ...
    std::string argument;  // its path, or its id and flag ("7", "7 loop"), empty when it takes none
    std::int32_t now;      // GetNowMilliseconds at the call
    bool operator==(const Call&) const = default;
  };

  bool isAvailable() override { return true; }
  int loadSound(const std::string& path) override;
  bool lastLoadWasTooLong() const override { return fLastLoadTooLong; }
  bool deleteSound(int soundId) override;
  int createNoSoundId(std::uint32_t milliseconds) override;
  bool playSound(int soundId) override;
  bool saveOutput(const std::string& path) override;
  bool saveFailureExplained() const override { return fSaveFailureExplained; }
  bool prepareMusic(int soundId, bool loop) override;
  bool stopMusic() override;
  bool startMusic() override;

  // The calls of that operation, in order.
  std::vector<Call> callsOf(const std::string& name) const;
  // The id the load of that path gave; kNoSoundId when it was not loaded.
  int idOf(const std::string& path) const;

  std::vector<Call> fCalls;
  std::set<std::string> fFailingPaths;  // loadSound gives kNoSoundId for these
  std::set<std::string> fTooLongPaths;  // and for these, as longer than a sound may be
  bool fSilenceFails = false;
  bool fSaveFails = false;
  bool fSaveFailureExplained = false;  // the interface's own message told why the save failed
  bool fWritesWav = false;  // saveOutput writes a short WAV file at its path
  std::function<void(const Call&)> fObserver;  // sees each call as it is recorded

 private:
  void record(std::string name, std::string argument);

  int fNextId = 100;
  bool fLastLoadTooLong = false;
  std::vector<std::pair<std::string, int>> fLoaded;
};

// Makes the interface the holder's active one and lets the play sounds take it; the holder's own and the play
// sounds' binding come back at the end of the scope.
class ScopedActiveSoundInterface {
 public:
  explicit ScopedActiveSoundInterface(std::unique_ptr<soundManagement::ISoundInterface> active);
  ~ScopedActiveSoundInterface();
  ScopedActiveSoundInterface(const ScopedActiveSoundInterface&) = delete;
  ScopedActiveSoundInterface& operator=(const ScopedActiveSoundInterface&) = delete;

 private:
  std::unique_ptr<soundManagement::ISoundInterface> fPrevious;
  int fPreviousUseWasapi;
};
