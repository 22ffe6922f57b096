// The peer connection of the network connect screen: the framed TCP handle of the other copy of the game, made as
// host (the first guest the listener accepts that is still there) or as guest (a connection to a listed host's
// address). It lasts as long as the talk: the screen closes it when the talk is left.
#pragma once

#include <string>

#include "network/IPv4Address.h"

namespace network {

class CConnectProcess {
 public:
  static constexpr int kPeerPort = 9463;

  // The program's connection, on the peer port.
  static CConnectProcess& getInstance();
  // A connection on another port: tests run two copies of the screen in one program.
  explicit CConnectProcess(int peerPort);
  ~CConnectProcess();
  CConnectProcess(const CConnectProcess&) = delete;
  CConnectProcess& operator=(const CConnectProcess&) = delete;

  // Main thread. True when connected: an open connection is kept, whichever side made it. Host: takes the first
  // guest the listener accepted, without waiting (startListening first). Guest: connects to the address (ignored
  // for the host) on the peer port, waiting up to 2 s.
  bool connect(bool host, IPv4Address address);
  // Host: opens the listener on the peer port. False when it cannot be opened.
  bool startListening();
  // Host: closes the listener, so that no guest can connect to a host that stopped waiting.
  void stopListening();
  bool isConnected();
  // Closes the connection, if there is one (what was sent still goes out, up to 1 s); the next connect makes a new one.
  void disconnect();
  // Sends the line with its terminating NUL as one frame. False when it could not be queued.
  bool sendLine(const std::string& line);
  // Every byte of complete frames received so far; empty when none.
  std::string receiveReady();

  int fNetHandle = -1;
  bool fIsHost = false;  // the last connection attempt was made as host

 private:
  int fPeerPort;
};

}  // namespace network
