// The network connect screen: finds another copy of the game and exchanges typed lines with it.
#pragma once

namespace network {

class CConnectScreen {
 public:
  static CConnectScreen& getInstance();
  // 0 when ready.
  int initialize();
  // Runs until the user leaves; returns the next mode (0, the title).
  int execute();

 private:
  CConnectScreen() = default;
};

}  // namespace network
