#include "userInputManagement/CUserInputStatusTransmitter.h"

namespace userInputManagement {

CUserInputStatusTransmitter& CUserInputStatusTransmitter::getInstance() {
  static CUserInputStatusTransmitter instance;
  return instance;
}

void CUserInputStatusTransmitter::notifyMouseStatus(int /*x*/, int /*y*/, int /*state*/) {}

}  // namespace userInputManagement
