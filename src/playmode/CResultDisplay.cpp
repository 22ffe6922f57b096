#include "playmode/CResultDisplay.h"

namespace playmode {

CResultDisplay& CResultDisplay::getInstance() {
  static CResultDisplay instance;
  return instance;
}

int CResultDisplay::graphicInitialize() { return 0; }

void CResultDisplay::draw(const playData::CScoreInfo& /*player1*/, const playData::CScoreInfo& /*player2*/) {}

int CResultDisplay::outputFile(const playData::CScoreInfo& /*player1*/) { return 1; }

}  // namespace playmode
