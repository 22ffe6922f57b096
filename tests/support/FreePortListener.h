// A listening IPv4 socket on a free port that the kernel picks, for the test servers and peers of tests/support.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

// Listens on `hostAddress` (host byte order: INADDR_LOOPBACK, INADDR_ANY) with the backlog. The socket, with its
// port in `port`; -1 when there is none.
inline int listenOnFreePort(std::uint32_t hostAddress, int backlog, int& port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(hostAddress);
  socklen_t length = sizeof address;
  ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::listen(socket, backlog);
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return socket;
}
