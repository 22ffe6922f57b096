#include "externalInterface/WebSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "externalInterface/WebClientLimits.h"

namespace {

// Waits for the events on the socket until the deadline; false with errno ETIMEDOUT (or poll's) when they never came.
bool waitFor(int socket, short events, std::int64_t deadline) {
  for (;;) {
    const std::int64_t left = deadline - WebSocket::monotonicMilliseconds();
    if (left <= 0) {
      errno = ETIMEDOUT;
      return false;
    }
    pollfd entry{socket, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

WebSocket::~WebSocket() { close(); }

void WebSocket::close() {
  if (fSocket >= 0) ::close(fSocket);
  fSocket = -1;
}

std::int64_t WebSocket::monotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool WebSocket::connectTo(std::uint32_t networkAddress, int port, int timeoutMs) {
  close();
  fSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fSocket < 0) return false;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<std::uint16_t>(port));
  peer.sin_addr.s_addr = networkAddress;
  if (::connect(fSocket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
  if (errno != EINPROGRESS) return false;
  if (!waitFor(fSocket, POLLOUT, monotonicMilliseconds() + timeoutMs)) return false;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
  errno = error;
  return error == 0;
}

bool WebSocket::sendAll(const char* data, std::size_t size) {
  // A peer that takes nothing for as long as a reply may take counts as gone.
  const std::int64_t deadline = monotonicMilliseconds() + kWebReplyTimeoutMs;
  while (size > 0) {
    const ssize_t sent = ::send(fSocket, data, size, MSG_NOSIGNAL);
    if (sent > 0) {
      data += sent;
      size -= static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else if (!waitFor(fSocket, POLLOUT, deadline)) {
      return false;
    }
  }
  return true;
}

long WebSocket::receiveSome(char* buffer, std::size_t size, std::int64_t deadline) {
  for (;;) {
    const ssize_t received = ::recv(fSocket, buffer, size, 0);
    if (received >= 0) return static_cast<long>(received);
    if (errno != EAGAIN && errno != EINTR) return -1;
    if (!waitFor(fSocket, POLLIN, deadline)) return -1;
  }
}
