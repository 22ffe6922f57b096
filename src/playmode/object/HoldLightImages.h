// The four lights shared by every long note while it is held: the light at the tail end and the light of the
// judgement at the start of the hold.
#pragma once

namespace playmode::object {

struct HoldLightImages {
  int endLight = -1;
  int just = -1;
  int great = -1;
  int good = -1;

  // The light of a start judgement 0 (JUST), 1 (GREAT) or 2 (GOOD); -1 for any other value.
  int forJudgement(int judgement) const {
    switch (judgement) {
      case 0: return just;
      case 1: return great;
      case 2: return good;
      default: return -1;
    }
  }
};

}  // namespace playmode::object
