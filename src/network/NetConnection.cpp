/*
 * Moves bytes between a non-blocking TCP socket and two ring buffers, cutting the stream into
 * frames that each start with a 4-byte little-endian length. On receipt, startReceivedFrame
 * collects and checks the header and reserves room, receivePayload fills the frame, and only a
 * whole frame adds its length to fReadyCount, which takeReady draws from. On sending, sendFrames
 * writes a header for up to kMaxFramePayload queued bytes and then that payload, carrying a partly
 * sent header or payload to the next call in fSendHeaderOwed and fSendFrameRemaining. pollEvents
 * turns this state into the poll() mask.
 */
#include "network/NetConnection.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "network/NetworkLimits.h"
#include "platform/kit/KitInput.h"

namespace {
constexpr std::size_t kHeaderSize = 4;

// Byte 0 is the lowest: bytes 10 01 00 00 decode to 0x0110 = 272.
std::uint32_t decodeLength(const unsigned char* header) {
  return static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
         static_cast<std::uint32_t>(header[2]) << 16 | static_cast<std::uint32_t>(header[3]) << 24;
}

// Inverse of decodeLength: 272 gives 10 01 00 00, each cast keeping the low 8 bits of its shift.
void encodeLength(std::uint32_t length, unsigned char* header) {
  for (std::size_t i = 0; i < kHeaderSize; ++i) {
    header[i] = static_cast<unsigned char>(length >> (8 * i));
  }
}

// Errors that mean "try again later", as opposed to a socket that can no longer be used.
bool isTransientSocketError(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }
}  // namespace

bool NetConnection::receiveFrames() {
  // At most kMaxFramesPerReceive frames per call; frames still waiting in the socket are left for
  // the next call, which still counts as success.
  for (int frames = 0; frames < kMaxFramesPerReceive; ++frames) {
    // Zero missing bytes means no frame is in progress, so a header is due; otherwise the previous
    // call stopped inside a payload and this one resumes it.
    if (fReceiveMissing == 0) {
      const FrameStart start = startReceivedFrame();
      if (start != FrameStart::kStarted) {
        // kWaiting is no error, only nothing more to do now, so it maps to true; kFailed maps to
        // false.
        return start == FrameStart::kWaiting;
      }
    }
    receivePayload();
    // The socket ran dry inside this payload; the frame stays unfinished and its bytes stay out of
    // fReadyCount.
    if (fReceiveMissing > 0) {
      return true;
    }
    // Bytes become readable only now that the frame is whole; a zero-length frame adds nothing.
    fReadyCount += fReceiveFrameLength;
  }
  return true;
}

NetConnection::FrameStart NetConnection::startReceivedFrame() {
  // The header is read as its bytes come: in a stream it may straddle two TCP segments, and a peek at the socket
  // sees no further than the first of them, so waiting for a peek of four bytes could wait for ever.
  if (fReceiveHeaderHave < kHeaderSize) {
    const ssize_t got = ::recv(fSocket.get(), fReceiveHeader + fReceiveHeaderHave, kHeaderSize - fReceiveHeaderHave,
                               MSG_DONTWAIT);
    // A result of 0 or -1 adds nothing; the header bytes already read stay in fReceiveHeader for
    // the next call.
    fReceiveHeaderHave += got > 0 ? static_cast<std::size_t>(got) : 0;
    if (fReceiveHeaderHave < kHeaderSize) {
      return FrameStart::kWaiting;
    }
  }
  const std::uint32_t length = decodeLength(fReceiveHeader);
  // Checked before any reserve, so one header can never make the queue grow past the single-frame
  // limit.
  if (length > kMaxFramePayload) {
    failReceiveQueue(length);
    return FrameStart::kFailed;
  }
  // Reading nothing more until the frame fits lets TCP flow control hold the peer back.
  if (fReceiveQueue.size() + length > kReceiveQueueLimit) {
    // The whole header stays in fReceiveHeader with fReceiveHeaderHave at 4, so the next call
    // skips the recv and only checks the room again.
    return FrameStart::kWaiting;
  }
  if (!fReceiveQueue.reserve(length)) {
    failReceiveQueue(length);
    return FrameStart::kFailed;
  }
  // Cleared only once the frame is accepted, so the next header is read from byte 0.
  fReceiveHeaderHave = 0;
  fReceiveMissing = length;
  fReceiveFrameLength = length;
  return FrameStart::kStarted;
}

void NetConnection::failReceiveQueue(std::uint32_t length) {
  // The length is clamped so that the %d conversion gets a value that fits an int.
  AppendKitErrorLog("受信データを保存するリングバッファのリサイズに失敗しました(データサイズ %d byte)",
                    static_cast<int>(std::min<std::uint32_t>(length, INT_MAX)));
  // With fError set, pollEvents returns 0 and the layer refuses the handle to callers.
  fError = true;
}

void NetConnection::receivePayload() {
  while (fReceiveMissing > 0) {
    // One contiguous free span, which may be shorter than what is missing; after committing, the
    // loop asks for the next span.
    const std::span<unsigned char> region = fReceiveQueue.freeRegion();
    const std::size_t wanted = std::min<std::size_t>(region.size(), fReceiveMissing);
    const ssize_t got = ::recv(fSocket.get(), region.data(), wanted, MSG_DONTWAIT);
    if (got <= 0) {
      break;
    }
    const auto count = static_cast<std::size_t>(got);
    fReceiveQueue.commitWrite(count);
    fReceiveMissing -= static_cast<std::uint32_t>(count);
    // A short read means the socket has nothing more for now.
    if (count < wanted) {
      break;
    }
  }
}

void NetConnection::sendFrames() {
  while (hasUnsentBytes()) {
    // A header left half sent by an earlier call must be finished before any payload byte goes
    // out.
    if (fSendHeaderOwed > 0 && !finishSentHeader()) {
      return;
    }
    // Between frames: a new header is built from what is queued now.
    if (fSendFrameRemaining == 0 && !startSentFrame()) {
      return;
    }
    const std::size_t sent = sendPayload();
    // Zero bytes sent means the socket is full or broken; an unfinished frame means the same. Only
    // a finished frame lets the loop start the next one.
    if (sent == 0 || fSendFrameRemaining > 0) {
      return;
    }
  }
}

// Headers go out with MSG_MORE so that a small frame leaves as one segment together with its payload.
bool NetConnection::finishSentHeader() {
  // Example: 3 of 4 header bytes went out earlier, so 1 is owed and sending starts at fSendHeader
  // + 3.
  fSendHeaderOwed -= sendOrNote(fSendHeader + kHeaderSize - fSendHeaderOwed, fSendHeaderOwed, MSG_MORE);
  return fSendHeaderOwed == 0;
}

bool NetConnection::startSentFrame() {
  // A frame carries what is queued, but never more than a receiver accepts as one frame.
  const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(fSendQueue.size(), kMaxFramePayload));
  encodeLength(length, fSendHeader);
  const std::size_t sent = sendOrNote(fSendHeader, kHeaderSize, MSG_MORE);
  // Nothing sent: no frame is begun and fSendFrameRemaining stays 0, so the next call encodes the
  // header again from a queue that may have grown.
  if (sent == 0) {
    return false;
  }
  fSendFrameRemaining = length;
  fSendHeaderOwed = kHeaderSize - sent;
  // A partly sent header still starts the frame; the payload waits until finishSentHeader has sent
  // the rest.
  return fSendHeaderOwed == 0;
}

std::size_t NetConnection::sendPayload() {
  std::size_t total = 0;
  while (fSendFrameRemaining > 0) {
    const std::span<const unsigned char> region = fSendQueue.filledRegion();
    const std::size_t wanted = std::min<std::size_t>(region.size(), fSendFrameRemaining);
    // Payload goes without MSG_MORE so the end of the frame is not held back.
    const std::size_t sent = sendOrNote(region.data(), wanted, 0);
    // Only the bytes the socket accepted leave the queue.
    fSendQueue.consume(sent);
    fSendFrameRemaining -= static_cast<std::uint32_t>(sent);
    total += sent;
    if (sent < wanted) {
      break;
    }
  }
  return total;
}

std::size_t NetConnection::sendOrNote(const unsigned char* data, std::size_t n, int flags) {
  // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; MSG_DONTWAIT keeps the call from
  // blocking.
  const ssize_t sent = ::send(fSocket.get(), data, n, flags | MSG_NOSIGNAL | MSG_DONTWAIT);
  // Any failure reads as 0 bytes sent; only a non-transient one marks the socket broken.
  if (sent < 0) {
    if (!isTransientSocketError(errno)) {
      fSocketBroken = true;
    }
    return 0;
  }
  return static_cast<std::size_t>(sent);
}

bool NetConnection::takeReady(void* destination, std::size_t n) {
  // All or nothing: with fewer ready bytes, the queue and the count stay unchanged.
  if (n > fReadyCount) {
    return false;
  }
  fReceiveQueue.take(destination, n);
  fReadyCount -= n;
  return true;
}

bool NetConnection::queueForSending(const void* data, std::size_t n) {
  // The queue only grows here, so its size never passes kSendQueueLimit and the subtraction cannot
  // wrap, as n + size could.
  return n <= kSendQueueLimit - fSendQueue.size() && fSendQueue.append(data, n);
}

short NetConnection::pollEvents() const {
  // A failed or closed connection has nothing to watch.
  if (fError || fPeerGone) {
    return 0;
  }
  if (fConnecting) {
    // While a connect is in progress, writability is the sign that it has finished.
    return POLLOUT;
  }
  // POLLRDHUP is always asked for, so a peer's close is seen even when no reading is wanted.
  short events = POLLRDHUP;
  // Reading is wanted inside a frame, or when a frame of the largest size would still fit;
  // otherwise the unread data holds the peer back.
  if (fReceiveMissing > 0 || fReceiveQueue.size() + kMaxFramePayload <= kReceiveQueueLimit) {
    events |= POLLIN;
  }
  // A broken socket is left out, or POLLOUT would report it on every pump with nothing able to
  // leave.
  if (hasUnsentBytes() && !fSocketBroken) {
    events |= POLLOUT;
  }
  return events;
}
