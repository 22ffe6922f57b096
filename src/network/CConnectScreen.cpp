#include "network/CConnectScreen.h"

namespace network {

CConnectScreen& CConnectScreen::getInstance() {
  static CConnectScreen instance;
  return instance;
}

int CConnectScreen::initialize() { return 0; }

int CConnectScreen::execute() { return 0; }

}  // namespace network
