/*
 * Remembers a close once seen, so later calls return true without pumping messages again.
 */
#include "playmode/converter/ClosedWindowWatch.h"

#include "platform/kit/KitInput.h"
#include "platform/kit/KitWindow.h"

namespace playmode {

bool ClosedWindowWatch::operator()() {
  if (fClosed) {
    return true;
  }
  const int now = GetNowMilliseconds();
  // The first call always asks, since fLastAsked starts empty.
  if (fLastAsked && now - *fLastAsked < kAskEveryMilliseconds) {
    return false;
  }
  fLastAsked = now;
  fClosed = PumpWindowMessages() != 0;
  return fClosed;
}

}  // namespace playmode
