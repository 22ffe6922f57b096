// Gold links between the two sides of a play: a single lane note of one side becomes gold when notes of the other
// side appear at its hit time, and its hit launches them. Each note looks up the candidates in time order instead of
// being compared with every candidate, so that a chart of n notes is linked in n log n steps.
#pragma once

#include <vector>

#include "playmode/converter/ConversionCancel.h"
#include "playmode/object/CObjNote.h"

namespace playmode {

class GoldLinks {
 public:
  // Notes of the other side whose appear time lies this close to a candidate's hit time are launched by it.
  static constexpr int kTolerance = 2;

  // Links the candidates of `golds` (single lane notes: neither long nor top) with the notes of `launched` that are
  // neither chained nor bound to their lane and not yet launched: first every note whose appear time lies within
  // kTolerance of a candidate's hit time, then every note whose appear window (early appear time to appear time,
  // widened by kTolerance) holds one. A note goes to the lowest candidate index that matches, in the first pass that
  // finds one; a gold note lists its notes by pass, then by index. Sets fGoldIndex, fDerivedIndex and fIsGold.
  // Asks `cancel` now and then and gives up at its first yes, leaving the links incomplete. The highest index of a
  // gold note (0 when none).
  static int link(std::vector<CObjNote>& golds, std::vector<CObjNote>& launched, ConversionCancel& cancel);
};

}  // namespace playmode
