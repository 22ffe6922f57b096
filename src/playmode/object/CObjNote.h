// The build record of one note, taken from one used slot of a chart row: its times, kind and flags, and the gold
// links found between the two sides.
#pragma once

#include <vector>

#include "playmode/converter/CTimeSlot.h"

namespace playmode {

class CObjNote {
 public:
  // The note of `slot` of `row`; the row's times truncated toward zero.
  static CObjNote fromSlot(const CTimeSlot& row, int slot);

  int fAppearTime = 0;
  int fHitTime = 0;
  int fEarlyAppearTime = 0;
  bool fChained = false;
  bool fIsLong = false;  // the slot's value is not 1
  bool fIsTop = false;   // slots 8 to 13
  bool fVertical = false;  // bound to the fixed line of its lane
  int fSlot = 0;
  int fSlotValue = 0;  // the slot's value: a long note's length in ms
  int fObjNum = 0;     // notes in the note's row
  int fGoldIndex = -1;  // the other side's gold note that launches this note; -1 none
  std::vector<int> fDerivedIndex;  // the other side's notes this note launches
  bool fIsGold = false;
};

}  // namespace playmode
