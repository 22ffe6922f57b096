// The network connect screen's terminal in the program: the kit's window, keyboard, typed characters and on-screen log.
#pragma once

#include "network/IConnectTerminal.h"

namespace network {

class KitConnectTerminal : public IConnectTerminal {
 public:
  bool isWindowClosing() override;
  bool isKeyDown(int scanCode) override;
  int nextTypedChar() override;
  void printLine(const char* text) override;
  void clearLog() override;
};

}  // namespace network
