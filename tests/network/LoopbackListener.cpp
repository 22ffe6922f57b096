#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackListener::LoopbackListener(int receiveBuffer) {
  fSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receiveBuffer > 0) {
    ::setsockopt(fSocket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  }
  // sin_port stays 0, so bind takes an ephemeral port, which getsockname then reads back into
  // fPort.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::listen(fSocket, 64);
  ::getsockname(fSocket, reinterpret_cast<sockaddr*>(&address), &length);
  fPort = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() { close(); }

LoopbackPeer LoopbackListener::accept() {
  pollfd entry{fSocket, POLLIN, 0};
  // Waits up to 5000 ms; a timeout or an error gives an invalid peer instead of a blocking accept.
  if (::poll(&entry, 1, 5000) <= 0) {
    return LoopbackPeer(-1);
  }
  return LoopbackPeer(::accept4(fSocket, nullptr, nullptr, SOCK_CLOEXEC));
}

void LoopbackListener::close() {
  if (fSocket >= 0) {
    ::close(fSocket);
    // Setting -1 makes close idempotent, so the destructor does nothing after an explicit close.
    fSocket = -1;
  }
}
