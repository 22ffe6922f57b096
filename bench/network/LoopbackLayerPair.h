// Both ends of one framed connection inside this process (host listening, guest connecting over 127.0.0.1),
// for measuring the layer without a second copy of the game.
#pragma once

#include <string>

class LoopbackLayerPair {
 public:
  LoopbackLayerPair();
  ~LoopbackLayerPair();
  LoopbackLayerPair(const LoopbackLayerPair&) = delete;
  LoopbackLayerPair& operator=(const LoopbackLayerPair&) = delete;

  bool ready() const { return fGuest >= 0 && fHost >= 0; }
  int guest() const { return fGuest; }
  int host() const { return fHost; }
  // Sends `bytes` from one end and reads them whole at the other; false when they do not arrive in time.
  static bool carry(int from, int to, std::string& bytes);

 private:
  int fGuest = -1;
  int fHost = -1;
};
