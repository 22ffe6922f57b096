#include "playmode/CReflecEffect.h"

namespace playmode {

CReflecEffect& CReflecEffect::getInstance() {
  static CReflecEffect instance;
  return instance;
}

bool CReflecEffect::graphicInitialize() { return true; }

void CReflecEffect::reset(std::int32_t /*colourOfPlayer1*/) {}

bool CReflecEffect::setEffect(int /*x*/, int /*y*/, int /*elapsed*/, int /*player*/) {
  return true;
}

void CReflecEffect::draw(std::int32_t /*elapsed*/) {}

}  // namespace playmode
