#include "playmode/object/CObjNote.h"

#include <cmath>

#include "utility/DebugLog.h"

namespace playmode {

namespace {

// A chart time truncated toward zero; times beyond the int range (or not a number) are held at its ends.
int truncateTime(double time) {
  if (std::isnan(time)) return 0;
  if (time >= 2147483647.0) return 2147483647;
  if (time <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(time);
}

}  // namespace

CObjNote CObjNote::fromSlot(const CTimeSlot& row, int slot) {
  const CChannelObj& channel = row.fChannelObj[slot];
  CObjNote note;
  note.fAppearTime = truncateTime(row.fAppearTime);
  note.fHitTime = truncateTime(row.fHitTime);
  note.fEarlyAppearTime = truncateTime(row.fEarlyAppearTime);
  note.fChained = channel.fChained;
  note.fIsLong = channel.fValue != CChannelObj::kTapObject;
  note.fIsTop = CTimeSlot::isTopSlot(static_cast<std::size_t>(slot));
  note.fVertical = channel.fFixedLine;
  note.fSlot = slot;
  note.fSlotValue = channel.fValue;
  note.fObjNum = row.fObjNum;
  if (channel.fValue < CChannelObj::kNoObject) {
    writeDebugLog("error FILE = %s LINE = %d no_value = %d", "playmode/object/CObjNote.h", 99, channel.fValue);
  }
  return note;
}

}  // namespace playmode
