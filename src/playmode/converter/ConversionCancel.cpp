/*
 * Latches the predicate's first yes, so later questions answer yes without calling it again; an
 * empty predicate never cancels.
 */
#include "playmode/converter/ConversionCancel.h"

#include "utility/DebugLog.h"

namespace playmode {

ConversionCancel::ConversionCancel(std::function<bool()> cancelled) : fCancelled(std::move(cancelled)) {}

bool ConversionCancel::requested() {
  if (fRequested || !fCancelled || !fCancelled()) {
    return fRequested;
  }
  fRequested = true;
  LOG_WRN("chart conversion stopped at its caller's request");
  return true;
}

bool ConversionCancel::requestedNowAndThen() {
  // The 64th, 128th and later multiple calls ask; the others return the latched answer.
  return ++fCalls % kCallsPerQuestion == 0 ? requested() : fRequested;
}

}  // namespace playmode
