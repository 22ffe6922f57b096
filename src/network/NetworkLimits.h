// Fixed sizes, counts and times of the framed TCP layer. The caps keep a remote peer from crashing the game,
// growing its memory without bound or exhausting its handles.
#pragma once

#include <cstddef>
#include <cstdint>

// Listener and connections together.
inline constexpr int kMaxNetHandles = 8192;
// Port used when a caller passes -1.
inline constexpr int kDefaultNetPort = 10001;
// The system's frames are typed text lines; a longer announced payload is an attack or garbage.
inline constexpr std::uint32_t kMaxFramePayload = 64 * 1024;
// Bytes a connection keeps received before it stops reading its socket (TCP flow control then holds the peer).
inline constexpr std::size_t kReceiveQueueLimit = 4 * kMaxFramePayload;
// Bytes a connection keeps queued for a peer that does not read; NetWorkSend fails beyond this.
inline constexpr std::size_t kSendQueueLimit = 16 * kMaxFramePayload;
// Accepted connections nobody has taken yet; the oldest makes way for a newcomer so scanners cannot lock guests out.
inline constexpr int kMaxUntakenConnections = 32;
// Connections accepted in one pump, so an endless flood cannot hold the pumping thread.
inline constexpr int kMaxAcceptsPerPump = 64;

inline constexpr int kConnectTimeoutMs = 2000;
inline constexpr int kCloseDrainMs = 1000;
inline constexpr int kNetworkThreadPeriodMs = 8;
// Frames taken from one socket in one receive pass, so a stream of empty frames cannot hold the pumping thread.
inline constexpr int kMaxFramesPerReceive = 256;
