// The two score records of a play and the images they share.
#pragma once

#include <cstdint>

#include "playmode/playData/CScoreInfo.h"

namespace playmode::playData {

class CScoreInfoAdmin {
 public:
  static CScoreInfoAdmin& getInstance();
  virtual ~CScoreInfoAdmin() = default;

  // 0 ready.
  int graphicInitialize();
  // Per play, before the threads start: both records for n notes each.
  int reset(std::int32_t noteCount);
  // Player 1's record for 1, player 2's for any other value.
  virtual CScoreInfo* getScoreInfo(std::int32_t player);
  // A successful throw by that player at the kit's millisecond `now`.
  void addJrBonus(std::int32_t player, std::int32_t now);

  // End-of-side bonus pop-ups: no miss, one miss, two misses.
  std::int32_t fFcBonusImage = -1;
  std::int32_t fMiss1BonusImage = -1;
  std::int32_t fMiss2BonusImage = -1;

 private:
  CScoreInfoAdmin() = default;

  CScoreInfo fScoreInfo1P;
  CScoreInfo fScoreInfo2P;
};

}  // namespace playmode::playData
