#include "playmode/playData/CJrGauge.h"

namespace playmode::playData {

std::array<CJrGauge, 2>& CJrGauge::getInstance() {
  static std::array<CJrGauge, 2> gauges{CJrGauge{1, 0}, CJrGauge{2, 0}};
  return gauges;
}

int CJrGauge::graphicInitialize() { return 0; }

int CJrGauge::reset(std::int32_t /*noteCount*/) {
  for (CJrGauge& gauge : getInstance()) {
    gauge.fValue = 0;
  }
  return 0;
}

void CJrGauge::addByJudge(std::int32_t /*kind*/) {}

bool CJrGauge::useJr(std::int32_t /*player*/) { return false; }

void CJrGauge::draw() {}

}  // namespace playmode::playData
