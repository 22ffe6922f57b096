/*
 * Makes a nonblocking socket behave like a blocking one: connect, send and receive retry after
 * waitFor polls in slices bounded by the deadline and the window. The WebDeadline is held by
 * reference, so it must outlive the WebSocket.
 */
#include "externalInterface/WebSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

WebSocket::~WebSocket() { close(); }

void WebSocket::close() {
  // Resetting to -1 keeps a second call, such as the destructor's after connectTo, from closing
  // the descriptor again.
  if (fSocket >= 0) ::close(fSocket);
  fSocket = -1;
}

bool WebSocket::waitFor(short events, std::int64_t until) const {
  for (;;) {
    const int slice = fDeadline.sliceMs(until);
    if (slice == 0) {
      // Sets errno so callers see ETIMEDOUT or ECANCELED the same way as a socket error.
      errno = fDeadline.reason();
      return false;
    }
    pollfd entry{fSocket, events, 0};
    const int ready = ::poll(&entry, 1, slice);
    if (ready > 0) return true;
    // An interrupted poll or an empty slice loops for another slice.
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool WebSocket::connectTo(std::uint32_t networkAddress, int port, std::int64_t until) {
  close();
  // Nonblocking, so connect returns at once and its wait can be sliced.
  fSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fSocket < 0) return false;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<std::uint16_t>(port));
  peer.sin_addr.s_addr = networkAddress;
  if (::connect(fSocket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
  if (errno != EINPROGRESS) return false;
  if (!waitFor(POLLOUT, until)) return false;
  int error = 0;
  socklen_t length = sizeof error;
  // Once writable, the connect's result is read from SO_ERROR and passed on in errno.
  if (::getsockopt(fSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
  errno = error;
  return error == 0;
}

bool WebSocket::sendAll(const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a closed peer an EPIPE error rather than a SIGPIPE.
    const ssize_t sent = ::send(fSocket, data, size, MSG_NOSIGNAL);
    if (sent > 0) {
      data += sent;
      size -= static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else if (!waitFor(POLLOUT, fDeadline.at())) {
      return false;
    }
  }
  return true;
}

long WebSocket::receiveSome(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t received = ::recv(fSocket, buffer, size, 0);
    if (received >= 0) return static_cast<long>(received);
    if (errno != EAGAIN && errno != EINTR) return -1;
    if (!waitFor(POLLIN, fDeadline.at())) return -1;
  }
}
