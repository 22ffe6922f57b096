#include "playmode/CJudgeShow.h"

namespace playmode {

CJudgeShow& CJudgeShow::getInstance() {
  static CJudgeShow instance;
  return instance;
}

int CJudgeShow::graphicInitialize() { return 0; }

void CJudgeShow::reset() {}

void CJudgeShow::draw(std::int32_t /*now*/) {}

}  // namespace playmode
