// The result screen shown after a play that was not cut short, and the saving of player 1's best results.
#pragma once

#include <cstdint>

#include "playmode/playData/CScoreInfo.h"

namespace playmode {

class CResultDisplay {
 public:
  static CResultDisplay& getInstance();

  // 0 ready.
  int graphicInitialize();
  // The chart the next result belongs to.
  void setMusicalScoreId(std::int32_t musicalScoreId) { fMusicalScoreId = musicalScoreId; }
  // Shows the outcome; returns when the user leaves it or the window closes.
  void draw(const playData::CScoreInfo& player1, const playData::CScoreInfo& player2);
  // 1 saved or nothing to save, 0 not saved.
  int outputFile(const playData::CScoreInfo& player1);

 private:
  CResultDisplay() = default;

  std::int32_t fMusicalScoreId = -1;
};

}  // namespace playmode
