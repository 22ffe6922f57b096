#include "playmode/CAutoPlayer.h"

#include "utility/ScopedMutexLock.h"

namespace playmode {

namespace {
constexpr int kTickMilliseconds = 5;
}  // namespace

CAutoPlayer& CAutoPlayer::getInstance() {
  static CAutoPlayer instance;
  return instance;
}

int CAutoPlayer::initialize() { return 0; }

int CAutoPlayer::prepare() { return 0; }

int CAutoPlayer::run() {
  return fWorker.tickEvery(kTickMilliseconds, [this](std::int32_t now) { return tick(now); });
}

CAutoPlayer::TickStep CAutoPlayer::tick(std::int32_t /*now*/) {
  ScopedMutexLock lock(fMutex);
  return fWorker.stopRequested() ? TickStep::kStopped : TickStep::kGoOn;
}

}  // namespace playmode
