// The two score records of a play and the images they share: the digits in both colours and the pop-ups.
// Built on first use; the records keep their values after a play for the result screen.
#pragma once

#include <array>
#include <cstdint>

#include "playmode/playData/CScoreInfo.h"

namespace playmode::playData {

class CScoreInfoAdmin {
 public:
  static CScoreInfoAdmin& getInstance();
  virtual ~CScoreInfoAdmin() = default;

  // Main thread, at start-up: loads the digits and the pop-ups. 0; 1 at the first image that cannot be loaded.
  int graphicInitialize();
  // Per play, before the threads start: both records for n notes each, in the colours of the play, with the JR
  // reference counts of the note builder. 0.
  int reset(std::int32_t noteCount);
  // Player 1's record for 1, player 2's for any other value.
  virtual CScoreInfo* getScoreInfo(std::int32_t player);
  // Judge's mutex. A successful throw by that player at the kit's millisecond `now`.
  void addJrBonus(std::int32_t player, std::int32_t now);

 private:
  CScoreInfoAdmin() = default;

  CScoreInfo fScoreInfo1P;
  CScoreInfo fScoreInfo2P;
  std::array<int, CScoreInfo::kDigitImageCount> fRedDigitImages{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<int, CScoreInfo::kDigitImageCount> fBlueDigitImages{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int fJrBonusImage = -1;
  int fJrDamageImage = -1;
  int fFcBonusImage = -1;
  int fMiss1BonusImage = -1;
  int fMiss2BonusImage = -1;
};

}  // namespace playmode::playData
