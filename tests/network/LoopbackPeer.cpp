/*
 * Owns one connected TCP descriptor, move-only, closed on destruction, with blocking sends and
 * reads that socket timeouts limit to 5 s. receiveFrame reads a 4-byte little-endian length
 * through receive and then that many payload bytes, the reverse of the fixture's frame. close and
 * reset both leave fSocket at -1, so later closes and the destructor do nothing.
 */
#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {
// Applied to every valid socket, so a recv or send that gets nothing returns -1 after 5 s instead
// of hanging the test.
void limitBlocking(int socket) {
  const timeval limit{5, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}
}  // namespace

LoopbackPeer LoopbackPeer::connectTo(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The connect itself runs before the constructor sets any timeouts; on failure the socket is
  // closed here and an invalid peer is returned.
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return LoopbackPeer(-1);
  }
  return LoopbackPeer(socket);
}

LoopbackPeer::LoopbackPeer(int socket) : fSocket(socket) {
  if (fSocket >= 0) {
    limitBlocking(fSocket);
  }
}

// The moved-from peer is left at -1, so its destructor closes nothing.
LoopbackPeer::LoopbackPeer(LoopbackPeer&& other) noexcept : fSocket(std::exchange(other.fSocket, -1)) {}

LoopbackPeer& LoopbackPeer::operator=(LoopbackPeer&& other) noexcept {
  if (this != &other) {
    // Any socket this peer already owns is closed before it takes the other's.
    close();
    fSocket = std::exchange(other.fSocket, -1);
  }
  return *this;
}

LoopbackPeer::~LoopbackPeer() { close(); }

bool LoopbackPeer::sendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a send on a closed connection return an error instead of raising SIGPIPE;
    // a return of 0, or -1 including a timeout, yields false.
    const ssize_t sent = ::send(fSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::size_t LoopbackPeer::sendSome(std::string_view bytes) {
  const ssize_t sent = ::send(fSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  // MSG_DONTWAIT turns a full buffer into -1, which is reported as 0.
  return sent > 0 ? static_cast<std::size_t>(sent) : 0;
}

std::string LoopbackPeer::receive(std::size_t n) {
  std::string bytes(n, '\0');
  std::size_t got = 0;
  while (got < n) {
    const ssize_t part = ::recv(fSocket, bytes.data() + got, n - got, 0);
    // 0 means the peer ended and -1 means a timeout or error; either way the bytes read so far are
    // returned.
    if (part <= 0) {
      break;
    }
    got += static_cast<std::size_t>(part);
  }
  bytes.resize(got);
  return bytes;
}

bool LoopbackPeer::receiveFrame(std::string& payload, std::uint32_t maxPayload) {
  const std::string header = receive(4);
  if (header.size() != 4) {
    return false;
  }
  std::uint32_t length = 0;
  // Builds the length from the last byte down; for header bytes 05 00 00 00, i = 3, 2 and 1 leave
  // 0 and i = 0 gives 5.
  for (int i = 3; i >= 0; --i) {
    length = length << 8 | static_cast<unsigned char>(header[static_cast<std::size_t>(i)]);
  }
  if (length > maxPayload) {
    return false;
  }
  payload = receive(length);
  return payload.size() == length;
}

bool LoopbackPeer::endedByFarSide() {
  char byte = 0;
  const ssize_t got = ::recv(fSocket, &byte, 1, 0);
  // 0 is an orderly end and ECONNRESET a reset; a received byte, or -1 from the timeout, gives
  // false.
  return got == 0 || (got < 0 && errno == ECONNRESET);
}

void LoopbackPeer::close() {
  if (fSocket >= 0) {
    ::close(fSocket);
    fSocket = -1;
  }
}

void LoopbackPeer::reset() {
  // Linger on with 0 seconds makes close drop unsent data and reset the connection instead of
  // ending it cleanly.
  const linger abort{1, 0};
  ::setsockopt(fSocket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close();
}
