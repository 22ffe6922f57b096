/*
 * Keeps each slot's position in window pixels while recording and turns x and y into logical units
 * only when transmit hands the list to the listener. fInLogicalUnits marks the slots already
 * converted, so none is scaled twice. A touch batch fills slots from 1 upward and deactivates the
 * rest; a mouse state updates slot 0 and is passed on only after the touch quiet time has gone by.
 * Both paths run under fMutex, and recordInput feeds each slot's history for its velocity and
 * flick vector.
 */
#include "userInputManagement/CUserInputStatusTransmitter.h"

#include <algorithm>
#include <limits>

#include "platform/kit/KitInput.h"
#include "utility/ScopedMutexLock.h"

namespace userInputManagement {

namespace {

constexpr std::int64_t kLogicalWidth = 720;
constexpr std::int64_t kLogicalHeight = 1280;

// Maps touch record states onto slot states; any other value becomes none.
std::int32_t slotStateOf(std::int32_t touchState) {
  switch (touchState) {
    case TouchRecord::kDown:
      return UserInputStatus::kDown;
    case TouchRecord::kMove:
      return UserInputStatus::kMove;
    case UserInputStatus::kUp:
    case TouchRecord::kUp:
      return UserInputStatus::kUp;
    default:
      return UserInputStatus::kNone;
  }
}

// Milliseconds since the last touch batch, free of overflow whatever the clock reads.
std::int64_t elapsedSince(std::int32_t earlier, std::int32_t now) { return static_cast<std::int64_t>(now) - earlier; }

bool hasEnded(const UserInputStatus& status) {
  return status.state == UserInputStatus::kUp || status.state == UserInputStatus::kNone;
}

// A window coordinate in logical units; a size that is not positive leaves it as it is.
std::int32_t scaled(std::int32_t value, std::int64_t logical, int window) {
  if (window <= 0) return value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value * logical / window, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

CUserInputStatusTransmitter& CUserInputStatusTransmitter::getInstance() {
  static CUserInputStatusTransmitter instance;
  return instance;
}

CUserInputStatusTransmitter::CUserInputStatusTransmitter() { appendSlot(); }

void CUserInputStatusTransmitter::appendSlot() {
  fStatusList.emplace_back();
  fHistoryList.emplace_back();
  fInLogicalUnits.push_back(false);
}

void CUserInputStatusTransmitter::notifyTouchStatus(const TouchRecord* records, int count) {
  // A null array or a negative count is taken as an empty batch: every touch slot is deactivated,
  // yet the batch time still hides the mouse.
  const std::size_t points = records == nullptr || count < 0 ? 0 : static_cast<std::size_t>(count);
  ScopedMutexLock lock(fMutex);
  const std::int32_t now = GetNowMilliseconds();
  for (std::size_t k = 0; k < points; ++k) {
    // Record k goes to slot k + 1; slots are appended as needed and are never removed.
    const std::size_t slot = k + 1;
    while (fStatusList.size() <= slot) appendSlot();
    recordInput(slot, records[k].x, records[k].y, slotStateOf(records[k].state), now);
    fStatusList[slot].fromMouse = false;
  }
  // A batch of 3 after a batch of 5 deactivates slots 4 and 5 and clears their histories.
  for (std::size_t slot = points + 1; slot < fStatusList.size(); ++slot) deactivate(slot);
  fLastTouchTime = now;
  transmit(now);
  // An ended touch is seen by the listener exactly once.
  for (std::size_t slot = 1; slot <= points; ++slot) {
    if (hasEnded(fStatusList[slot])) deactivate(slot);
  }
}

void CUserInputStatusTransmitter::notifyMouseStatus(int x, int y, int state) {
  ScopedMutexLock lock(fMutex);
  const std::int32_t now = GetNowMilliseconds();
  recordInput(kMouseSlot, x, y, state, now);
  fStatusList[kMouseSlot].fromMouse = true;
  // After the flick was taken, so the listener still sees the release's flick.
  if (state == UserInputStatus::kUp) fHistoryList[kMouseSlot].reset();
  // With no recent touch batch, the mouse state goes straight out; within 500 ms of one, it is
  // only recorded.
  if (elapsedSince(fLastTouchTime, now) > kTouchQuietMilliseconds) transmit(now);
}

void CUserInputStatusTransmitter::recordInput(std::size_t slot, std::int32_t x, std::int32_t y, std::int32_t state,
                                              std::int32_t now) {
  UserInputStatus& status = fStatusList[slot];
  status.active = true;
  status.x = x;
  status.y = y;
  status.state = state;
  if (state == UserInputStatus::kDown) {
    status.downTime = now;
    status.downX = x;
    status.downY = y;
  }
  // The slot holds new pixel values again, so the next transmit converts it.
  fInLogicalUnits[slot] = false;
  UserInputHistory& history = fHistoryList[slot];
  history.addSample({x, y, now, state});
  history.updateVelocity();
  status.vx = history.newestVx();
  status.vy = history.newestVy();
  history.getFlickVector(status.flickVx, status.flickVy);
}

void CUserInputStatusTransmitter::deactivate(std::size_t slot) {
  fStatusList[slot].active = false;
  fHistoryList[slot].reset();
}

void CUserInputStatusTransmitter::transmit(std::int32_t now) {
  // A recent touch batch hides the mouse slot from the listener, even when this transmit came from
  // a touch batch.
  if (elapsedSince(fLastTouchTime, now) <= kTouchQuietMilliseconds) fStatusList[kMouseSlot].active = false;
  for (std::size_t slot = 0; slot < fStatusList.size(); ++slot) {
    // A slot not recorded since its last conversion keeps its logical x and y as they are.
    if (fInLogicalUnits[slot]) continue;
    toLogicalUnits(fStatusList[slot]);
    fInLogicalUnits[slot] = true;
  }
  if (Listener listener = fListener.load()) listener(*this);
}

void CUserInputStatusTransmitter::toLogicalUnits(UserInputStatus& status) const {
  status.x = scaled(status.x, kLogicalWidth, fWindowWidth);
  status.y = scaled(status.y, kLogicalHeight, fWindowHeight);
}

}  // namespace userInputManagement
