// A port, on every local address, whose connections never complete: its listener's accept queue is kept full, so the
// kernel drops every further connection request and a connect to any 127.x.y.z address on it waits until the caller
// gives up, as a connect to a host that does not answer does. Closed at the end of the scope.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/FreePortListener.h"

class SilentPort {
 public:
  SilentPort() {
    // A backlog of 0 holds one completed connection; the filler below takes that place and nobody accepts it.
    fListener = listenOnFreePort(INADDR_ANY, 0, fPort);
    fFiller = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in target = loopback(1);
    ::connect(fFiller, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    pollfd connected{fFiller, POLLOUT, 0};
    ::poll(&connected, 1, 5000);
  }
  ~SilentPort() {
    ::close(fFiller);
    ::close(fListener);
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  int port() const { return fPort; }
  // 127.0.0.n in network byte order: every such address reaches the port.
  static std::uint32_t loopbackAddress(int n) { return htonl(INADDR_LOOPBACK - 1 + static_cast<std::uint32_t>(n)); }
  sockaddr_in loopback(int n) const {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(fPort));
    target.sin_addr.s_addr = loopbackAddress(n);
    return target;
  }

 private:
  int fListener = -1;
  int fFiller = -1;
  int fPort = 0;
};
