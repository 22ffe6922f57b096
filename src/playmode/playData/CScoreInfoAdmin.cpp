#include "playmode/playData/CScoreInfoAdmin.h"

#include "playmode/PlayerColourSides.h"

namespace playmode::playData {

CScoreInfoAdmin& CScoreInfoAdmin::getInstance() {
  static CScoreInfoAdmin instance;
  return instance;
}

int CScoreInfoAdmin::graphicInitialize() { return 0; }

int CScoreInfoAdmin::reset(std::int32_t noteCount) {
  fScoreInfo1P.prepare(g_player1Blue, 1, noteCount);
  fScoreInfo2P.prepare(g_player2Blue, 2, noteCount);
  return 0;
}

CScoreInfo* CScoreInfoAdmin::getScoreInfo(std::int32_t player) { return player == 1 ? &fScoreInfo1P : &fScoreInfo2P; }

void CScoreInfoAdmin::addJrBonus(std::int32_t /*player*/, std::int32_t /*now*/) {}

}  // namespace playmode::playData
