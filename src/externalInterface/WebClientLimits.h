// Time limit and size caps of the web client, so that an unreachable, silent or flooding server costs the title
// screen and the network screen a few seconds at most, never more memory than a small reply, and never holds a
// closed window open.
#pragma once

#include <cstddef>

// Milliseconds one exchange may take in all: the name lookup, every address of the server, the request and the
// reply (for a form post also the login challenge and its answer). README states this figure.
inline constexpr int kWebExchangeMs = 3000;
// Longest sleep of a wait before it looks at the window again: a close ends any exchange within about this time.
inline constexpr int kWebWakeMs = 50;
// Addresses of a server name that are tried at most, in the order the name service gave them.
inline constexpr std::size_t kWebMaxAddresses = 8;
// Shortest share of the exchange's time that one address gets to take the connection (unless less is left).
inline constexpr int kWebMinConnectAttemptMs = 750;
// Bytes of a reply that are kept; the rest is not read.
inline constexpr std::size_t kWebReplyLimit = 64 * 1024;
// Port of both web servers when "program.ini" names none.
inline constexpr int kWebDefaultPort = 80;
