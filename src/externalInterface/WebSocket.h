// One blocking-style TCP connection of the web client's file fetch. Every wait ends at the exchange's deadline or
// when the window closes (WebDeadline). Closes its socket when it goes away.
#pragma once

#include <cstddef>
#include <cstdint>

#include "externalInterface/WebDeadline.h"

class WebSocket {
 public:
  explicit WebSocket(const WebDeadline& deadline) : fDeadline(deadline) {}
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;
  ~WebSocket();

  // Main thread, blocks until `until` (WebDeadline::now milliseconds) at most. Opens a fresh IPv4 socket and
  // connects it to the address (network byte order) and port; any earlier socket is closed first. False with errno
  // set: the socket's own error, ETIMEDOUT when the time ran out, ECANCELED when the window was closed.
  bool connectTo(std::uint32_t networkAddress, int port, std::int64_t until);
  // Blocks until every byte was handed to the socket, the socket fails or the exchange ends. False with errno set.
  bool sendAll(const char* data, std::size_t size);
  // Blocks until some bytes arrive, the peer closes or the exchange ends. The count received, 0 when the peer
  // closed, -1 with errno set on an error or when the exchange ended.
  long receiveSome(char* buffer, std::size_t size);

 private:
  // Waits for the events on the socket until `until` or the exchange's end; false with errno set when they never came.
  bool waitFor(short events, std::int64_t until) const;
  void close();

  const WebDeadline& fDeadline;
  int fSocket = -1;
};
