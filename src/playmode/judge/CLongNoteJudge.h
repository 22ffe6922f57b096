// The hold table of the judge: the long notes being held, at most 30 at once. Each judge tick completes the holds
// that reached their end and breaks those that no finger of the touch screen has kept in its box for 100 ms; holds
// of an automatic side are never broken. Used only under the judge's mutex. A hold refused for a full table is
// logged within the play's budget of such lines, the rest counted for one line at the play's end.
#pragma once

#include <array>
#include <cstdint>

#include "utility/LogLineBudget.h"

namespace playmode::object {
class CLongObject;
}

namespace playmode::judge {

class CJudge;

class CLongNoteJudge {
 public:
  static constexpr int kEntryCount = 30;
  // Refused holds logged one by one in a play; a refused hold is tried again at every touch or auto-player tick.
  static constexpr int kMaxLoggedRefusals = 10;

  explicit CLongNoteJudge(CJudge& judge) : fJudge(judge) {}

  // The hold of a long note that is neither held nor broken begins at play time `elapsed` in the first free entry;
  // *kind := its start judgement by the timing rule. 1 accepted; 0 refused (a full table also logs a line, within
  // the budget).
  int start(object::CLongObject* note, std::int32_t elapsed, std::int32_t* kind);
  // One judge tick at play time `elapsed`, entries in index order. False when a completion failed.
  bool update(std::int32_t elapsed);
  // Per play: every entry free, the automatic sides taken from the settings, the half sizes of the hit box, the
  // budget of refusal lines whole again. 0.
  int reset(std::int32_t halfWidth, std::int32_t halfHeight);
  // Once the play is over: one line with the number of refused holds not logged one by one, when there were any.
  void logUnloggedRefusals();

 private:
  struct Entry {
    object::CLongObject* note = nullptr;
    bool active = false;
    std::int32_t lastTouchTime = 0;  // play time a finger was last seen in the note's box
  };

  bool isAutoSide(std::int32_t player) const { return player == 1 ? fAuto1P : fAuto2P; }
  bool fingerInBox(const object::CLongObject& note) const;

  CJudge& fJudge;
  std::array<Entry, kEntryCount> fEntries{};
  bool fAuto1P = false;
  bool fAuto2P = true;
  std::int32_t fHalfWidth = 0;
  std::int32_t fHalfHeight = 0;
  LogLineBudget fRefusalLog{kMaxLoggedRefusals};
};

}  // namespace playmode::judge
