// A raw listening socket on an ephemeral port of 127.0.0.1, standing in for the far copy of the game.
#pragma once

#include "LoopbackPeer.h"

class LoopbackListener {
 public:
  // receiveBuffer > 0 makes accepted sockets take that little, so a sender's queue backs up.
  explicit LoopbackListener(int receiveBuffer = 0);
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  ~LoopbackListener();

  int port() const { return fPort; }
  // The next connection in the backlog, waiting a limited time; invalid when none came.
  LoopbackPeer accept();
  void close();

 private:
  int fSocket = -1;
  int fPort = 0;
};
