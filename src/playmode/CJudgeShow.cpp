#include "playmode/CJudgeShow.h"

namespace playmode {

CJudgeShow& CJudgeShow::getInstance() {
  static CJudgeShow instance;
  return instance;
}

int CJudgeShow::graphicInitialize() { return 0; }

void CJudgeShow::reset() {}

void CJudgeShow::setJudge(std::int32_t /*x*/, std::int32_t /*y*/, bool /*isTop*/, std::int32_t /*kind*/,
                          std::int32_t /*time*/, std::int32_t /*combo*/, std::int32_t /*player*/) {}

void CJudgeShow::draw(std::int32_t /*now*/) {}

}  // namespace playmode
