// A raw TCP end on 127.0.0.1 that tests drive byte by byte, as the far side of the framed layer's connections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class LoopbackPeer {
 public:
  // Blocking connect to 127.0.0.1:port; invalid() when refused.
  static LoopbackPeer connectTo(int port);
  explicit LoopbackPeer(int socket);
  LoopbackPeer(LoopbackPeer&& other) noexcept;
  LoopbackPeer& operator=(LoopbackPeer&& other) noexcept;
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;
  ~LoopbackPeer();

  bool valid() const { return fSocket >= 0; }
  // Sends every byte (blocking, with a time limit). False on failure.
  bool sendAll(std::string_view bytes);
  // One non-blocking send: the bytes the socket took, 0 when its buffer is full.
  std::size_t sendSome(std::string_view bytes);
  // Reads exactly n bytes within a time limit; fewer when the peer stops or the time is up.
  std::string receive(std::size_t n);
  // Reads what one frame carries (header checked against `maxPayload`); false on a short read or a too long header.
  bool receiveFrame(std::string& payload, std::uint32_t maxPayload);
  // Waits, within the time limit, for the far side to end the connection: true once it closed or reset it, false
  // when bytes came or the time ran out.
  bool endedByFarSide();
  void close();
  // Closes with a reset instead of a clean end, as a peer does that vanishes.
  void reset();

 private:
  int fSocket = -1;
};
