/*
 * Builds an empty row: no used slot, every instant 0, no notes.
 */
#include "playmode/converter/CTimeSlot.h"

namespace playmode {

CTimeSlot::CTimeSlot() : fChannelObj{}, fAppearTime(0.0), fHitTime(0.0), fEarlyAppearTime(0.0), fObjNum(0) {}

}  // namespace playmode
