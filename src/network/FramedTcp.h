// The framed TCP layer that carries the peer connection between two copies of the game: kit-style operations on int
// handles (-1 for none or failure) over non-blocking IPv4 sockets. Every connection is framed (a 32-bit little-endian
// payload length before each frame) and the receiver counts bytes as readable only once their frame has arrived whole.
#pragma once

#include "network/IPv4Address.h"

// Opens the one listener on `port` (-1: the default port). 0, or -1 on failure or when a listener is already open.
int ListenTcp(int port);
// Closes the listener: a guest that connects now is refused, and accepted connections nobody took are closed.
// 0, or -1 when no listener is open.
int StopListenTcp();
// The first accepted connection not yet handed out that is still open (it is handed out now), or -1. A guest that
// has already gone, even one whose close the layer has not seen yet, is never handed out.
int TakeNewAcceptedConnection();
// Connects to address:port (-1: the default port), waiting up to 2 s (a refused connect fails at once, and so does the
// wait once the window was closed); an existing connected handle to the same address and port is returned as it is.
// The handle, or -1 with the cause (the socket's own error, ETIMEDOUT, ECANCELED) in the kit's error log.
int ConnectTcp(IPv4Address address, int port);
// 1 connected, 0 not (yet or any more), -1 for an invalid handle or one in the error state.
int GetNetWorkAcceptState(int handle);
// Bytes of complete frames not yet read, or -1. A connection holds at most kReceiveQueueLimit (NetworkLimits.h)
// received bytes before it stops reading, so callers read what is ready rather than wait for more than that.
int GetNetWorkDataLength(int handle);
// Copies `count` bytes of complete frames into `buffer`: 0, or -1 when fewer are ready (nothing is taken).
int NetWorkRecv(int handle, void* buffer, int count);
// Queues `count` bytes for the peer and sends what the socket takes: 0, or -1 when not connected, invalid,
// in error or the send queue would pass kSendQueueLimit. Queued bytes leave in frames of at most kMaxFramePayload.
int NetWorkSend(int handle, const void* data, int count);

// Closes a connection the caller is done with: what it queued still goes out for up to kCloseDrainMs (less once the
// window was closed), then the socket is closed and the handle is gone. 0, or -1 for a handle that names no
// connection.
int CloseNetWork(int handle);

// For the kit's window-message pump (waitFlag 1 also deletes lost and failed connections). Always 0.
int processNetworkMessages(int waitFlag);
// For the kit's end: stops the network thread and closes every handle. The layer starts again on its next use.
void terminateNetwork();
