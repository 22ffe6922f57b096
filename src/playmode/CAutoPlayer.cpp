#include "playmode/CAutoPlayer.h"

#include "platform/kit/KitInput.h"
#include "playmode/CDisplay.h"
#include "playmode/PlayWorkerSignals.h"
#include "utility/ScopedMutexLock.h"

namespace playmode {

namespace {
constexpr int kTickMilliseconds = 5;
constexpr int kClockPollMilliseconds = 10;
}  // namespace

CAutoPlayer& CAutoPlayer::getInstance() {
  static CAutoPlayer instance;
  return instance;
}

int CAutoPlayer::initialize() {
  fDisplay = &CDisplay::getInstance();
  return 0;
}

int CAutoPlayer::prepare() { return 0; }

int CAutoPlayer::threadMain(CAutoPlayer* autoPlayer) {
  autoPlayerSignals().finish(autoPlayer->run());
  return 0;
}

int CAutoPlayer::run() {
  while (fDisplay->fPlayStartTime == CDisplay::kUnsetTime) {
    if (g_autoPlayerStopRequested) {
      return 1;
    }
    WaitMilliseconds(kClockPollMilliseconds);
  }
  while (tick(GetNowMilliseconds()) == TickStep::kGoOn) {
    WaitMilliseconds(kTickMilliseconds);
  }
  return 1;
}

CAutoPlayer::TickStep CAutoPlayer::tick(std::int32_t /*now*/) {
  ScopedMutexLock lock(fMutex);
  return g_autoPlayerStopRequested ? TickStep::kStopped : TickStep::kGoOn;
}

}  // namespace playmode
