// The music select screen's tests: one headless kit session at 720 x 1280 for the whole program, on the virtual
// clock that moves by itself to every deadline (a frame's present, the keys' waits), in a temporary working folder
// holding the default assets. The program's chart registry is filled with the program's charts and the screen is
// initialised as start-up does it, over a sound interface that records what the screen asks of it. Mouse input
// arrives on a thread of its own, as from the mouse polling thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "selectMusic/CDisplayAdmin.h"
#include "soundManagement/ISoundInterface.h"

namespace musicSelect::test {

// One chart as the scan would have registered it (chart id = its row in the program's table).
struct ScreenChart {
  std::int32_t group;
  std::string title;
  std::int32_t level;
};

// Records each call as a line ("loadSound ./sound/selectbgm.ogg", "prepareMusic 11 loop", "stopMusic"); a path
// loads as the id it is given in fIds, any other path fails.
class RecordingSound : public soundManagement::ISoundInterface {
 public:
  bool isAvailable() override { return true; }
  int loadSound(const std::string& path) override;
  bool deleteSound(int soundId) override;
  int createNoSoundId(std::uint32_t milliseconds) override;
  bool playSound(int soundId) override;
  bool saveOutput(const std::string&) override { return false; }
  bool prepareMusic(int soundId, bool loop) override;
  bool stopMusic() override;
  bool startMusic() override;

  std::map<std::string, int> fIds;
  int fSilentId = kNoSoundId;
  std::vector<std::string> fCalls;
  // Runs inside startMusic, as the time the kit's sound takes to start.
  std::function<void()> fWhileStarting;
};

// Registers the session: the charts go into the program's registry before the screen is initialised.
void registerScreenSession(std::vector<ScreenChart> charts);
// The active sound interface the screen was initialised over.
RecordingSound& recordingSound();

// One visit of the screen, pass by pass: entered at construction as executeSelectMusicMode enters it, left at
// destruction unless left before. The out values start at kUnwritten.
class ScreenVisit {
 public:
  static constexpr int kUnwritten = -100;

  ScreenVisit();
  ~ScreenVisit();
  ScreenVisit(const ScreenVisit&) = delete;
  ScreenVisit& operator=(const ScreenVisit&) = delete;

  CDisplayAdmin::Pass pass();
  // Runs passes until one leaves: the number run; 0 when none of `limit` passes left.
  int passesUntilLeft(int limit);
  void leave();

  int fNextMode = kUnwritten;
  int fChartId = kUnwritten;

 private:
  bool fLeft = false;
};

// The mouse pressed and released at once at a logical position (the window is at the logical size), delivered on
// a thread of its own.
void click(int x, int y);
// Mouse states {x, y, state} delivered on one thread, the clock moved by `stepMs` before each after the first.
struct MouseSample {
  int x, y, state;
};
void mouseStroke(const std::vector<MouseSample>& samples, int stepMs);
// The same as one finger of the touch panel, batches delivered on the calling (main) thread.
void touchStroke(const std::vector<MouseSample>& samples, int stepMs);

// Sets every key the screen reads to up.
void releaseKeys();

}  // namespace musicSelect::test
