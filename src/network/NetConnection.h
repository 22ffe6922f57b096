// One listener or peer connection of the framed TCP layer: its state flags, its socket, and the framing of its
// two queues (a 32-bit little-endian payload length before each frame; bytes are readable once their frame is whole).
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/IPv4Address.h"
#include "network/RingBuffer.h"
#include "network/UniqueSocket.h"

class NetConnection {
 public:
  // Reads whole frames from the socket into the receive queue as far as the socket and the queue limit allow.
  // False when the connection went into the error state (a frame too long, or a queue that cannot grow).
  bool receiveFrames();
  // Sends queued bytes as frames until the queue is empty or the socket takes no more.
  void sendFrames();
  // Copies n ready bytes out of complete frames; false (nothing changes) when fewer are ready.
  bool takeReady(void* destination, std::size_t n);
  // Appends n bytes to the send queue; false when that would pass the send queue limit or cannot be had.
  bool queueForSending(const void* data, std::size_t n);

  std::size_t readyCount() const { return fReadyCount; }
  // A frame whose header or payload has partly arrived (a whole header waiting for room in the queue is no part).
  bool hasHalfReceivedFrame() const {
    return fReceiveMissing > 0 || (fReceiveHeaderHave > 0 && fReceiveHeaderHave < sizeof fReceiveHeader);
  }
  bool hasUnsentBytes() const { return fSendQueue.size() > 0 || fSendHeaderOwed > 0; }
  // poll() events this connection waits for; 0 when its socket needs no watching.
  short pollEvents() const;

  bool fError = false;
  bool fConnecting = false;
  bool fConnected = false;
  bool fLossNoticed = false;
  bool fTaken = false;
  bool fAccepted = false;
  // The peer closed, reset or could not be reached: its close was handled once and the socket is no longer watched.
  bool fPeerGone = false;
  // A send failed for a reason other than a full socket buffer; nothing queued will leave any more.
  bool fSocketBroken = false;
  // Why the connect failed (the socket's SO_ERROR); 0 while it has not.
  int fConnectError = 0;
  UniqueSocket fSocket;
  IPv4Address fPeerAddress;
  std::uint16_t fPeerPort = 0;  // network byte order
  std::uint64_t fAcceptOrder = 0;

 private:
  enum class FrameStart { kStarted, kWaiting, kFailed };

  FrameStart startReceivedFrame();
  void receivePayload();
  bool finishSentHeader();
  bool startSentFrame();
  std::size_t sendPayload();
  std::size_t sendOrNote(const unsigned char* data, std::size_t n, int flags);
  void failReceiveQueue(std::uint32_t length);

  unsigned char fReceiveHeader[4] = {0, 0, 0, 0};
  std::size_t fReceiveHeaderHave = 0;  // header bytes of the next frame read so far
  std::uint32_t fReceiveMissing = 0;
  std::uint32_t fReceiveFrameLength = 0;
  RingBuffer fReceiveQueue;
  std::size_t fReadyCount = 0;

  RingBuffer fSendQueue;
  std::uint32_t fSendFrameRemaining = 0;
  unsigned char fSendHeader[4] = {0, 0, 0, 0};
  std::size_t fSendHeaderOwed = 0;
};
