#include "playmode/CFullComboDisplay.h"

namespace playmode {

CFullComboDisplay& CFullComboDisplay::getInstance() {
  static CFullComboDisplay instance;
  return instance;
}

bool CFullComboDisplay::graphicInitialize() { return true; }

void CFullComboDisplay::reset(std::int32_t /*colourOfPlayer1*/) {}

void CFullComboDisplay::show(std::int32_t /*elapsed*/, std::int32_t /*player*/) {}

void CFullComboDisplay::draw(std::int32_t /*elapsed*/) {}

}  // namespace playmode
