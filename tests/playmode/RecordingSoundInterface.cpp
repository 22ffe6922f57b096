/*
 * Implements a sound interface that produces no audio. Each operation appends its name, argument
 * and the kit's current time to fCalls and passes the new entry to the observer, and loads return
 * ids counting up from fNextId unless the path is listed to fail. ScopedActiveSoundInterface swaps
 * an interface into the holder's slot, sets the holder's flag to 1 and re-initialises the play
 * sounds so they take it. Its destructor restores both values and re-initialises again, so
 * construction and destruction bracket the test's use of the sounds.
 */
#include "RecordingSoundInterface.h"

#include <algorithm>
#include <utility>

#include "platform/kit/KitInput.h"
#include "playmode/CSoundForPlayMode.h"
#include "soundManagement/CSoundInterfaceHolder.h"
#include "soundManagement/wasapiLib/CWaveData.h"

void RecordingSoundInterface::record(std::string name, std::string argument) {
  // The entry is appended before the observer runs, so the observer finds it as fCalls.back() and
  // can also read everything recorded before it.
  fCalls.push_back({std::move(name), std::move(argument), GetNowMilliseconds()});
  if (fObserver) {
    fObserver(fCalls.back());
  }
}

int RecordingSoundInterface::loadSound(const std::string& path) {
  record("loadSound", path);
  // This is set on every load, so lastLoadWasTooLong reflects only the latest path. A path in both
  // sets counts as too long.
  fLastLoadTooLong = fTooLongPaths.count(path) != 0;
  if (fLastLoadTooLong || fFailingPaths.count(path) != 0) {
    return kNoSoundId;
  }
  // Only successful loads are remembered, paired with the id being returned. For example, the
  // first load gets 100 and the counter moves on to 101.
  fLoaded.emplace_back(path, fNextId);
  return fNextId++;
}

bool RecordingSoundInterface::deleteSound(int soundId) {
  record("deleteSound", std::to_string(soundId));
  return true;
}

int RecordingSoundInterface::createNoSoundId(std::uint32_t milliseconds) {
  record("createNoSoundId", std::to_string(milliseconds));
  // Silence ids come from the same counter as loads, so a silence between two loads makes the
  // second load's id two higher than the first.
  return fSilenceFails ? kNoSoundId : fNextId++;
}

bool RecordingSoundInterface::playSound(int soundId) {
  record("playSound", std::to_string(soundId));
  return true;
}

bool RecordingSoundInterface::saveOutput(const std::string& path) {
  record("saveOutput", path);
  if (fSaveFails) return false;
  // Without fWritesWav the save reports success but writes nothing at the path.
  if (!fWritesWav) return true;
  soundManagement::CWaveData heard;
  // Three stereo samples in a 48000 Hz, 16-bit format, just enough for a file to exist; whether
  // the write succeeds decides the return value.
  heard.setStereo({1, 2, 3}, {-1, -2, -3}, soundManagement::PcmWaveFormat{1, 2, 48000, 192000, 4, 16});
  return heard.save(path);
}

bool RecordingSoundInterface::prepareMusic(int soundId, bool loop) {
  record("prepareMusic", std::to_string(soundId) + (loop ? " loop" : ""));
  return true;
}

bool RecordingSoundInterface::stopMusic() {
  record("stopMusic", "");
  return true;
}

bool RecordingSoundInterface::startMusic() {
  record("startMusic", "");
  return true;
}

std::vector<RecordingSoundInterface::Call> RecordingSoundInterface::callsOf(const std::string& name) const {
  std::vector<Call> calls;
  std::copy_if(fCalls.begin(), fCalls.end(), std::back_inserter(calls), [&](const Call& c) { return c.name == name; });
  return calls;
}

int RecordingSoundInterface::idOf(const std::string& path) const {
  // The search runs from the end, so a path loaded twice yields its latest id.
  const auto loaded = std::find_if(fLoaded.rbegin(), fLoaded.rend(), [&](const auto& p) { return p.first == path; });
  return loaded == fLoaded.rend() ? kNoSoundId : loaded->second;
}

ScopedActiveSoundInterface::ScopedActiveSoundInterface(std::unique_ptr<soundManagement::ISoundInterface> active) {
  soundManagement::CSoundInterfaceHolder& holder = soundManagement::CSoundInterfaceHolder::getInstance();
  // The previous interface and flag are kept for the destructor. The holder now owns the given
  // interface.
  fPrevious = std::exchange(holder.fWasapiInterface, std::move(active));
  fPreviousUseWasapi = std::exchange(holder.fUseWasapi, 1);
  playmode::CSoundForPlayMode::getInstance().initialize();
}

ScopedActiveSoundInterface::~ScopedActiveSoundInterface() {
  soundManagement::CSoundInterfaceHolder& holder = soundManagement::CSoundInterfaceHolder::getInstance();
  // Moving the previous interface back destroys the one given to the constructor, so a raw pointer
  // the test kept to it dangles after this scope. Re-initialising afterwards makes the play sounds
  // take the restored interface.
  holder.fWasapiInterface = std::move(fPrevious);
  holder.fUseWasapi = fPreviousUseWasapi;
  playmode::CSoundForPlayMode::getInstance().initialize();
}
