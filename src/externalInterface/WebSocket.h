// One blocking-style TCP connection of the web client's file fetch, with every wait bounded: the connect by its
// time-out, the reply by a deadline over all its reads. Closes its socket when it goes away.
#pragma once

#include <cstddef>
#include <cstdint>

class WebSocket {
 public:
  WebSocket() = default;
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;
  ~WebSocket();

  // Main thread, blocks up to timeoutMs. Opens a fresh IPv4 socket and connects it to the address (network byte
  // order) and port. False with errno set (ETIMEDOUT when the time ran out); any earlier socket is closed first.
  bool connectTo(std::uint32_t networkAddress, int port, int timeoutMs);
  // Blocks until every byte was handed to the socket or the socket fails. False with errno set.
  bool sendAll(const char* data, std::size_t size);
  // Blocks until some bytes arrive, the peer closes or the deadline (monotonicMilliseconds) passes. The count
  // received, 0 when the peer closed, -1 on an error or at the deadline (errno ETIMEDOUT).
  long receiveSome(char* buffer, std::size_t size, std::int64_t deadline);

  // A monotonic clock in milliseconds for deadlines; real time, since the servers are real.
  static std::int64_t monotonicMilliseconds();

 private:
  void close();

  int fSocket = -1;
};
