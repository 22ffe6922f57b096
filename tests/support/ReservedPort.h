// A free port held for the life of the object: a socket bound to it with SO_REUSEADDR and never listening. Nobody
// connects through it (a connect is refused) and the kernel gives it to no other socket, as a client's own port or for
// a bind to port 0, so a port picked once stays free until the test is done with it; a listener of the game, which
// binds with SO_REUSEADDR, can still take it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class ReservedPort {
 public:
  ReservedPort() {
    fSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    ::bind(fSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::getsockname(fSocket, reinterpret_cast<sockaddr*>(&address), &length);
    fPort = ntohs(address.sin_port);
  }
  ~ReservedPort() { ::close(fSocket); }
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  int port() const { return fPort; }

 private:
  int fSocket = -1;
  int fPort = 0;
};
